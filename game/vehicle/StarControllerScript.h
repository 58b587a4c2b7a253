// A spinning 3D star on the road: collected once by the first collider that enters it.
#pragma once

#include "engine/core/Object.h"

namespace engine {
class Animator;
class ParticleSystem;
} // namespace engine

namespace Travane {

class StarControllerScript : public engine::Behaviour {
    ENGINE_COMPONENT(StarControllerScript)
public:
    static constexpr float ROTATE_SPEED = 50.0f; // degrees per second

    engine::ObjectHandle Star;
    engine::Handle<engine::Animator> StarAnim;
    engine::Handle<engine::ParticleSystem> KiraParticle;
    bool GetFlg = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace Travane
