// The sound device opens with the first sound asked for: not at start, not for a stop, and the sound
// that asked for it is heard.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/sdl/SoundPlayer.h"
#include "engine/core/World.h"

namespace {

TEST(SdlSoundPlayer, OpensWithTheFirstSoundAndPlaysIt) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::World& w = engine::World::Reset();
    engine::AudioClips::Clear();
    engine::AudioSource::ClearEvents();
    engine::sdl::SoundPlayer player;
    player.OpenOnFirstSound();
    auto* source = w.CreateObject("Speaker")->AddComponent<engine::AudioSource>();
    source->clip = engine::AudioClips::Load("Sound/siren");
    ASSERT_NE(source->clip, nullptr);

    player.Play();
    EXPECT_FALSE(player.IsOpen()) << "no sound asked for yet";
    source->Stop();
    player.Play();
    EXPECT_FALSE(player.IsOpen()) << "a stop is not a sound";

    source->PlayOneShot(engine::AudioClips::Load("Sound/coin"));
    player.Play();
    EXPECT_TRUE(player.IsOpen());
    EXPECT_EQ(player.LastStarted(), 1) << "the sound that opened the device plays";
    player.Close();
    w.Shutdown();
}

} // namespace
