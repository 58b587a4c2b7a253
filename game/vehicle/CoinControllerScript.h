// A spinning 3D coin on the road: collected once by the first collider that enters it.
#pragma once

#include "engine/core/Object.h"

namespace engine {
class Animator;
class ParticleSystem;
} // namespace engine

namespace Travane {

class CoinControllerScript : public engine::Behaviour {
    ENGINE_COMPONENT(CoinControllerScript)
public:
    static constexpr float ROTATE_SPEED = 50.0f; // degrees per second

    engine::ObjectHandle Coin;
    engine::Handle<engine::Animator> CoinAnim;
    engine::Handle<engine::ParticleSystem> KiraParticle;
    bool GetFlg = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

} // namespace Travane
