// A still 2D coin on the road: collected once by the first 2D collider that enters it.
#pragma once

#include "engine/core/Object.h"

namespace engine {
class ParticleSystem;
} // namespace engine

namespace Travane {

class Coin2dControlScript : public engine::Behaviour {
    ENGINE_COMPONENT(Coin2dControlScript)
public:
    engine::ObjectHandle Coin;
    engine::Handle<engine::ParticleSystem> KiraParticle;
    bool GetFlg = false;

    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

} // namespace Travane
