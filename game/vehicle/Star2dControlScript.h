// A still 2D star on the road: collected once by the first 2D collider that enters it.
#pragma once

#include "engine/core/Object.h"

namespace engine {
class ParticleSystem;
} // namespace engine

namespace Travane {

class Star2dControlScript : public engine::Behaviour {
    ENGINE_COMPONENT(Star2dControlScript)
public:
    engine::ObjectHandle Star;
    engine::Handle<engine::ParticleSystem> KiraParticle;
    bool GetFlg = false;

    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

} // namespace Travane
