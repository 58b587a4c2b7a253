// Helpers of the tests that run the real game scene: a stage started as a player meets it, and the
// sounds started since the last look.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"

namespace game_scene {

// Saves `stage` as the level being played, installs the content and runs the game scene's first
// three frames (the stage is loaded and its buttons shown).
inline void StartStage(engine::World& world, int stage) {
    engine::KeyValueStore::Current().SetInt("NowLevel", stage);
    engine::KeyValueStore::Current().SetInt("StageNum", stage);
    content::Install(world);
    world.StartScene("GameMain");
    for (int i = 0; i < 3; ++i) {
        world.RunFrame(1.0f / 60.0f);
    }
}

// The objects that started `clip` (play or one-shot) since the last call; the other events go too.
inline std::vector<uint64_t> TakeSounds(const std::string& clip) {
    std::vector<uint64_t> from;
    for (const engine::SoundEvent& e : engine::AudioSource::TakeEvents()) {
        if (e.clip == clip && e.kind != engine::SoundEvent::Kind::Stop) {
            from.push_back(e.source);
        }
    }
    return from;
}

} // namespace game_scene
