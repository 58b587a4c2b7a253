// Particle systems: named effects that play for a while (state for the drawer; no particles are simulated).
//
// Contract. Play starts the system at the current game time; a non-looping system stops by itself once
// `duration` seconds of game time have passed, a looping one plays until Stop. With playOnAwake the
// system plays whenever its object becomes active (and stops when it goes inactive). Play and Stop act
// on the child systems too unless told otherwise. `effect` names the look for the drawer.
#pragma once

#include <string>

#include "engine/core/Object.h"

namespace engine {

class ParticleSystem : public Behaviour {
    ENGINE_COMPONENT(ParticleSystem)
public:
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& other);

    std::string effect;
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5.0f; // seconds of game time

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    bool IsPlaying() const;
    // Game time since the last Play (0 when never played).
    float Time() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    double Now() const;
    void PlaySelf();

    bool playing_ = false;
    bool everPlayed_ = false;
    double startTime_ = 0;
};

} // namespace engine
