// A house of the stage: a burning target stops the engine, is sprayed and counts itself out 2 s later.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"

namespace engine {
class AudioSource;
class Collider;
class MeshRenderer;
} // namespace engine

class DestinationScript : public engine::Behaviour {
    ENGINE_COMPONENT(DestinationScript)
public:
    static constexpr float FIRE_EXTINGUISHING_TIME = 2.0f;

    bool DestinationFlg = false; // stage data: the house burns
    bool Hit = false;
    static constexpr const char* DESTINATION_TAG_NAME = "Destination";
    engine::ObjectHandle DestinationSpeechBubble; // stage data, with a child "TxtHelp"
    engine::Handle<engine::Collider> MyCollider;
    engine::Vec3 MyColliderOffSet{};
    float WaterAngle = 0.0f; // stage data
    float Wobbling = 0.0f;
    float Speed = 4.0f;   // stage data
    float Height = 0.15f; // stage data
    engine::Vec3 MySpritePos{};
    engine::TemplateRef EffectFireLoop;     // stage data
    engine::TemplateRef EffectFire;         // stage data
    engine::TemplateRef EffectWaterSplash;  // stage data
    engine::TemplateRef EffectFireFighting; // stage data
    engine::ObjectHandle TempEffectFire;
    engine::ObjectHandle TempEffectWaterSplash;
    engine::ObjectHandle TempEffectFireFighting;
    engine::Handle<engine::MeshRenderer> MyMeshRenderer;
    std::vector<std::shared_ptr<engine::Material>> MyMaterials;
    std::shared_ptr<engine::Material> HouseScorch; // stage data
    engine::Handle<engine::AudioSource> MySound;
    engine::AudioClipPtr SprayWater; // stage data

    // One-shot: returns the flag and clears it.
    bool HideFlg();
    void SetHideFlg(bool flag) { _hideFlg = flag; }

    void Awake() override;
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    void CompleteFireExtinguishing();
    void DelayHideDestinationSpeechBubble();
    void SetBubbleActive(bool active);

    bool _hideFlg = true;
};
