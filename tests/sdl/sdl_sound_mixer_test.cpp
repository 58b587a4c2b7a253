// The game's mixer: what comes out for the channels playing (driven without an audio device), and the
// sound player that feeds it from the sources' events on a real SDL device (dummy and disk drivers).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/sdl/SoundMixer.h"
#include "engine/backend/sdl/SoundPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TempDir.h"

#ifdef FIRELANE_COUNTS_ALLOCATIONS
#include "bench/AllocationCounter.h"
#endif

namespace {

using engine::sdl::MixSound;
using engine::sdl::SoundMixer;

// Taken by value and moved into the sound, so a braced list can be passed straight in. The 1 is
// the channel count: one sample a frame, which the cases below expect on both the left and the
// right.
MixSound Mono(std::vector<int16_t> samples) {
    return MixSound{std::move(samples), 1};
}
MixSound Stereo(std::vector<int16_t> samples) {
    return MixSound{std::move(samples), 2};
}

// Three different values, so the output shows which frame the mixer is at.
const MixSound kRamp = Mono({1000, 2000, 3000});
// Two frames with opposite signs on the two sides, so swapped or blended sides would show.
const MixSound kSides = Stereo({100, -100, 200, -200});
// Two of these at once reach 60000 and -60000, past both ends of int16.
const MixSound kLoud = Mono({30000, -30000});
const MixSound kEmpty = Mono({});

// The defaults let a case write {&kRamp} for a one-shot at full volume. Only a pointer is kept, so
// the sound has to outlive the case, as the constants above do.
struct Start {
    const MixSound* sound;
    bool loop = false;
    float volume = 1.0f;
};

struct MixCase {
    const char* name;
    std::vector<Start> starts;
    // Its size also sets how much is mixed: 10 values ask for 5 frames.
    std::vector<int16_t> out; // interleaved left, right
    // Counted after the mix, so a one-shot that ended inside the buffer is no longer in it.
    int busyAfter;
};

class SoundMixerOut : public ::testing::TestWithParam<MixCase> {};

TEST_P(SoundMixerOut, SumsTheChannels) {
    const MixCase& c = GetParam();
    SoundMixer mixer;
    for (const Start& s : c.starts) {
        mixer.Start(*s.sound, s.loop, s.volume);
    }
    // With this filler, a frame of silence passes only if the mixer writes its zeros itself.
    std::vector<int16_t> out(c.out.size(), 12345); // overwritten, never added to
    // Mix counts frames, not samples, hence the half.
    mixer.Mix(out.data(), static_cast<int>(out.size() / 2));
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(mixer.Busy(), c.busyAfter);
}

// The buffer lengths are part of the cases. The looped ramp gets 7 frames: two laps of 3 and the
// first frame again. The volume cases on one-shots get just as many frames as the sound has, so a
// busy count of 0 means that a channel is freed in the mix that plays its last frame, not in the
// next one. In the two-channel sum, frame 0 is 1000 + 100 on the left and 1000 - 100 on the right,
// and frame 2 is the ramp alone.
INSTANTIATE_TEST_SUITE_P(
    Mixer, SoundMixerOut,
    ::testing::Values(
        MixCase{"one-shot ends and frees its channel",
                {{&kRamp}},
                {1000, 1000, 2000, 2000, 3000, 3000, 0, 0, 0, 0},
                0},
        MixCase{"loop wraps",
                {{&kRamp, true}},
                {1000, 1000, 2000, 2000, 3000, 3000, 1000, 1000, 2000, 2000, 3000, 3000, 1000, 1000},
                1},
        MixCase{"stereo keeps its sides", {{&kSides}}, {100, -100, 200, -200, 0, 0}, 0},
        MixCase{"two channels sum", {{&kRamp}, {&kSides}}, {1100, 900, 2200, 1800, 3000, 3000}, 0},
        MixCase{"sum clamps at the int16 limits", {{&kLoud}, {&kLoud}}, {32767, 32767, -32768, -32768}, 0},
        MixCase{"volume scales", {{&kRamp, false, 0.5f}}, {500, 500, 1000, 1000, 1500, 1500}, 0},
        MixCase{"volume 0 is silent yet plays", {{&kRamp, true, 0.0f}}, {0, 0, 0, 0}, 1},
        MixCase{"volume above 1 is 1", {{&kLoud, false, 3.0f}}, {30000, 30000, -30000, -30000}, 0},
        MixCase{"negative volume is silent", {{&kLoud, false, -1.0f}}, {0, 0, 0, 0}, 0},
        MixCase{"empty sound takes no channel", {{&kEmpty, true}}, {0, 0}, 0}),
    test_support::CaseName{});

TEST(SoundMixer, ChannelsFullSkipTheNextSoundAndAStoppedChannelIsFreeAgain) {
    SoundMixer mixer;
    std::vector<SoundMixer::Voice> voices;
    for (int i = 0; i < SoundMixer::kChannels; ++i) {
        voices.push_back(mixer.Start(kRamp, true, 1.0f));
        ASSERT_TRUE(voices.back()) << "sound " << i + 1;
    }
    EXPECT_FALSE(mixer.Start(kRamp, false, 1.0f)) << "the 25th sound is skipped";
    EXPECT_EQ(mixer.Busy(), SoundMixer::kChannels);

    // A channel from the middle, so the free one has to be found among busy ones on both sides.
    mixer.Stop(voices[7]);
    EXPECT_FALSE(mixer.Playing(voices[7]));
    SoundMixer::Voice again = mixer.Start(kSides, false, 1.0f);
    ASSERT_TRUE(again);
    EXPECT_EQ(again.channel, voices[7].channel) << "the stopped channel takes the next sound";

    // The old voice names a playing that has ended: stopping it leaves the channel's new sound alone.
    mixer.Stop(voices[7]);
    EXPECT_TRUE(mixer.Playing(again));
    mixer.StopAll();
    EXPECT_EQ(mixer.Busy(), 0);
    EXPECT_FALSE(mixer.Playing(again));
}

// Here the channel is freed by the sound running out in Mix, not by Stop. The old and new voices
// share both channel and sound, so neither of these can tell them apart.
TEST(SoundMixer, AFinishedOneShotsChannelRetakenIsNotStoppedThroughTheOldVoice) {
    SoundMixer mixer;
    SoundMixer::Voice first = mixer.Start(kRamp, false, 1.0f);
    int16_t out[2 * 3];
    mixer.Mix(out, 3); // the one-shot ends
    EXPECT_FALSE(mixer.Playing(first));
    SoundMixer::Voice second = mixer.Start(kRamp, false, 1.0f); // the same sound on the same channel
    // Fatal, because on another channel the Stop below would prove nothing.
    ASSERT_EQ(second.channel, first.channel);
    mixer.Stop(first);
    EXPECT_TRUE(mixer.Playing(second));
}

TEST(SoundMixer, ALoopGoesOnAcrossBuffersOfAnySize) {
    // A 7-frame loop mixed in buffers of uneven sizes, some longer than the mixer's own block, comes out
    // the same as the loop laid end to end.
    std::vector<int16_t> frames;
    for (int i = 0; i < 7; ++i) {
        frames.push_back(static_cast<int16_t>(100 * (i + 1)));
        frames.push_back(static_cast<int16_t>(-100 * (i + 1)));
    }
    // Frame 0 is 100, -100 and frame 6 is 700, -700, so each frame of the lap is distinct.
    // Declared before the mixer, the sound also outlives it.
    const MixSound loop = Stereo(frames);
    SoundMixer mixer;
    mixer.Start(loop, true, 1.0f);
    std::vector<int16_t> out;
    // The buffers start at frames 0, 1, 6, 306, 1330 and 1332, that is at 0, 1, 6, 5, 0 and 2
    // within the loop, so the position must carry over from one call to the next.
    for (int size : {1, 5, 300, 1024, 2, 513}) {
        std::vector<int16_t> buffer(2 * static_cast<size_t>(size));
        mixer.Mix(buffer.data(), size);
        out.insert(out.end(), buffer.begin(), buffer.end());
    }
    // Frame 306, the first of the 1024-frame buffer, is 306 % 7 = 5 and must be 600, -600.
    for (size_t f = 0; f < out.size() / 2; ++f) {
        ASSERT_EQ(out[2 * f], frames[2 * (f % 7)]) << "frame " << f;
        ASSERT_EQ(out[2 * f + 1], frames[2 * (f % 7) + 1]) << "frame " << f;
    }
}

// The player on SDL's dummy device: the events of the sources reach the mixer as the game asks.
class SdlSoundPlayerChannels : public ::testing::Test {
protected:
    // The driver is chosen before Open, as SDL reads the variable when audio starts. Clips, events
    // and log lines are shared between tests, so they are emptied first. A failed ASSERT here
    // skips the test body, but TearDown still runs.
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::World& w = engine::World::Reset();
        engine::AudioClips::Clear();
        engine::AudioSource::ClearEvents();
        engine::log::Clear();
        source_ = w.CreateObject("Speaker")->AddComponent<engine::AudioSource>();
        source_->clip = engine::AudioClips::Load("Sound/siren");
        ASSERT_NE(source_->clip, nullptr);
        source_->loop = true;
        ASSERT_TRUE(player_.Open());
    }
    void TearDown() override {
        player_.Close();
        engine::World::Current().Shutdown();
    }
    engine::sdl::SoundPlayer player_;
    // Not owned here: the component belongs to the object made in the world.
    engine::AudioSource* source_ = nullptr;
};

TEST_F(SdlSoundPlayerChannels, ASourcesReplayStopsItsOldChannel) {
    // Were the source's earlier loop left playing, the channels would be full after 24 frames.
    for (int frame = 0; frame < 2 * SoundMixer::kChannels; ++frame) {
        source_->Play();
        player_.Play();
        ASSERT_EQ(player_.LastStarted(), 1) << "frame " << frame;
    }
}

TEST_F(SdlSoundPlayerChannels, OneShotsPlayBesideTheLoopUntilTheChannelsAreFull) {
    source_->Play();
    const engine::AudioClipPtr coin = engine::AudioClips::Load("Sound/coin");
    // With the loop this asks for 25 sounds in one frame, one more than there are channels.
    for (int i = 0; i < SoundMixer::kChannels; ++i) {
        source_->PlayOneShot(coin);
    }
    player_.Play();
    EXPECT_EQ(player_.LastStarted(), SoundMixer::kChannels)
        << "the loop and 23 one-shots; the 24th is skipped";
}

TEST_F(SdlSoundPlayerChannels, AFileThatDoesNotReadIsLoggedOnceAndTheRestPlays) {
    test_support::TempDir dir("sound");
    const std::filesystem::path broken = dir / "broken.wav";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // player reads it.
    std::ofstream(broken) << "not a wave file";
    auto clip = std::make_shared<const engine::AudioClip>(engine::AudioClip{"Sound/broken", broken, 0.0f});
    for (int frame = 0; frame < 3; ++frame) {
        // Queued ahead of the coin, so the failure must not end the handling of the events behind
        // it.
        source_->PlayOneShot(clip);
        source_->PlayOneShot(engine::AudioClips::Load("Sound/coin"));
        player_.Play();
        EXPECT_EQ(player_.LastStarted(), 1) << "frame " << frame;
    }
    int logged = 0;
    for (const engine::LogLine& line : engine::log::Lines()) {
        // rfind from position 0 tests for a prefix; the reason after the colon is left open.
        if (line.text.rfind("sdl: cannot read the sound " + broken.string() + ": ", 0) == 0) {
            ++logged;
        }
    }
    EXPECT_EQ(logged, 1);
}

#ifdef FIRELANE_COUNTS_ALLOCATIONS
TEST_F(SdlSoundPlayerChannels, MixingAndAFrameWithoutEventsAllocateNothing) {
    source_->Play();
    source_->PlayOneShot(engine::AudioClips::Load("Sound/coin"));
    player_.Play();
    ASSERT_EQ(player_.LastStarted(), 2);
    SDL_Delay(50); // the device's thread is mixing by now
    // Read only after the first sounds have started, so what starting them allocates is not
    // counted.
    const uint64_t before = bench::AllocationCount();
    for (int frame = 0; frame < 10; ++frame) {
        player_.Play();
        SDL_Delay(16); // the device's thread mixes between the frames (about 23 ms a buffer)
    }
    int16_t out[2 * 4096];
    // A second mixer on this thread, so mixing is measured whatever the device's thread gets done.
    // Its construction and both Start calls fall inside the count too.
    SoundMixer mixer;
    mixer.Start(kRamp, true, 0.7f);
    mixer.Start(kSides, true, 1.0f);
    mixer.Mix(out, 4096);
    EXPECT_EQ(bench::AllocationCount() - before, 0u);
}
#endif

TEST(SdlSoundPlayerDevice, SamplesReachTheDevice) {
    // SDL's disk driver writes what the device is given to a file: a sound played makes samples there.
    test_support::TempDir dir("sound");
    const std::filesystem::path raw = dir / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    engine::World& w = engine::World::Reset();
    engine::AudioClips::Clear();
    engine::AudioSource::ClearEvents();
    auto* source = w.CreateObject("Speaker")->AddComponent<engine::AudioSource>();
    engine::sdl::SoundPlayer player;
    player.OpenOnFirstSound();
    source->PlayOneShot(engine::AudioClips::Load("Sound/coin"));
    player.Play();
    ASSERT_TRUE(player.IsOpen());
    std::error_code error;
    // Waits at most 400 * 5 ms, about 2 seconds, for 32768 bytes: 8192 frames of two 2-byte
    // samples.
    for (int tries = 0; tries < 400 && std::filesystem::file_size(raw, error) < 4 * 8192; ++tries) {
        SDL_Delay(5);
    }
    player.Close(); // closes the file
    std::ifstream in(raw, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    w.Shutdown();
    // The environment is put back before the size check, whose failure would leave the test at
    // once.
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_GE(bytes.size(), 4u * 8192) << "the device took 8192 frames of 16-bit stereo";
    size_t nonZero = 0;
    for (char b : bytes) {
        // Counts bytes, not samples: a quiet sample such as 5 has one zero byte, so the bar is set
        // at a quarter.
        nonZero += b != 0 ? 1 : 0;
    }
    EXPECT_GT(nonZero, bytes.size() / 4) << "the coin sound is heard, not silence";
}

} // namespace
