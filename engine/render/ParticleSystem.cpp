// Particle system play state kept in game time.
#include "engine/render/ParticleSystem.h"

#include "engine/core/World.h"

namespace engine {

ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Behaviour(other), effect(other.effect), playOnAwake(other.playOnAwake), looping(other.looping),
      duration(other.duration) {}

double ParticleSystem::Now() const {
    return gameObject().world().time().time;
}

void ParticleSystem::PlaySelf() {
    playing_ = true;
    everPlayed_ = true;
    startTime_ = Now();
}

void ParticleSystem::Play(bool withChildren) {
    if (!withChildren) {
        PlaySelf();
        return;
    }
    gameObject().ForEachComponentInChildren<ParticleSystem>([](ParticleSystem& p) { p.PlaySelf(); }, true);
}

void ParticleSystem::Stop(bool withChildren) {
    if (!withChildren) {
        playing_ = false;
        return;
    }
    gameObject().ForEachComponentInChildren<ParticleSystem>([](ParticleSystem& p) { p.playing_ = false; },
                                                            true);
}

bool ParticleSystem::IsPlaying() const {
    // The small tolerance keeps a duration that is a whole number of frames from running one frame long.
    return playing_ && (looping || Now() - startTime_ < static_cast<double>(duration) - 1e-6);
}

float ParticleSystem::Time() const {
    return everPlayed_ ? static_cast<float>(Now() - startTime_) : 0.0f;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) {
        PlaySelf();
    }
}

void ParticleSystem::OnDisable() {
    playing_ = false;
}

} // namespace engine
