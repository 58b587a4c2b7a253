// Synthesised sound effects: every clip the game names resolves to a WAV made by the build, and clip
// paths cannot reach outside the sound folders.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Clips and log lines are held globally, so each test starts with both emptied and leaves no clips
// behind.
class SdlSounds : public ::testing::Test {
protected:
    void SetUp() override {
        AudioClips::Clear();
        log::Clear();
    }
    void TearDown() override { AudioClips::Clear(); }
};

TEST_F(SdlSounds, EveryGameClipResolvesToAWaveFile) {
    for (const char* path :
         {"Sound/siren", "Sound/explosion", "Sound/spray", "Sound/coin", "Sound/star", "Sound/click",
          "Sound/tick", "Sound/gacha_select", "Sound/gacha_get", "Sound/coin_end", "Sound/grant"}) {
        SCOPED_TRACE(path);
        AudioClipPtr clip = AudioClips::Load(path);
        // Stops the test at the first clip that fails to load, since the pointer is dereferenced
        // next.
        ASSERT_NE(clip, nullptr);
        std::ifstream in(clip->file, std::ios::binary);
        char head[12] = {};
        in.read(head, sizeof head);
        // A file that could not be opened also ends up here, with a count of 0. The 12 bytes are
        // "RIFF", a 4-byte size that is not checked, and "WAVE".
        ASSERT_EQ(in.gcount(), 12);
        EXPECT_EQ(std::string(head, 4), "RIFF");
        EXPECT_EQ(std::string(head + 8, 4), "WAVE");
        EXPECT_GT(std::filesystem::file_size(clip->file), 1000u) << "a clip with almost no samples";
    }
}

TEST_F(SdlSounds, PathsThatLeaveTheFoldersAreRefused) {
    for (const char* path : {"../generated/Sound/siren", "Sound/../../generated/Sound/siren", "/etc/passwd",
                             "Sound\\siren", ""}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(AudioClips::Load(path), nullptr);
    }
    EXPECT_EQ(AudioClips::Load("Sound/no_such_clip"), nullptr);
    bool named = false;
    // The refused paths above may have logged lines too, but none of them contains this name, so a
    // match must come from the missing clip.
    for (auto& line : log::Take()) {
        named = named || line.text.find("Sound/no_such_clip") != std::string::npos;
    }
    EXPECT_TRUE(named) << "a missing clip is logged with its path";
}

} // namespace
