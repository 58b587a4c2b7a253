// Audio clips: every sound of the synthesiser's manifest resolves to a WAV made by the build, the
// manifest lists exactly the clips the synthesiser writes, and clip paths cannot reach outside the
// sound folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

std::vector<std::string> ReadManifest(const std::filesystem::path& file) {
    std::vector<std::string> names;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            names.push_back(line);
        }
    }
    return names;
}

class AudioClipLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        AudioClips::Clear();
        log::Clear();
    }
    void TearDown() override { AudioClips::Clear(); }
};

TEST_F(AudioClipLibrary, EverySoundOfTheManifestResolvesToAWaveFile) {
    const std::vector<std::string> names = ReadManifest(FIRELANE_SOUND_MANIFEST);
    ASSERT_FALSE(names.empty()) << "no sounds in " << FIRELANE_SOUND_MANIFEST;
    for (const std::string& name : names) {
        const std::string path = "Sound/" + name;
        SCOPED_TRACE(path);
        AudioClipPtr clip = AudioClips::Load(path);
        ASSERT_NE(clip, nullptr);
        std::ifstream in(clip->file, std::ios::binary);
        char head[12] = {};
        in.read(head, sizeof head);
        ASSERT_EQ(in.gcount(), 12);
        EXPECT_EQ(std::string(head, 4), "RIFF");
        EXPECT_EQ(std::string(head + 8, 4), "WAVE");
        EXPECT_GT(std::filesystem::file_size(clip->file), 1000u) << "a clip with almost no samples";
    }
}

TEST_F(AudioClipLibrary, PathsThatLeaveTheFoldersAreRefused) {
    for (const char* path : {"../generated/Sound/siren", "Sound/../../generated/Sound/siren", "/etc/passwd",
                             "Sound\\siren", ""}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(AudioClips::Load(path), nullptr);
    }
    EXPECT_EQ(AudioClips::Load("Sound/no_such_clip"), nullptr);
    bool named = false;
    for (auto& line : log::Take()) {
        named = named || line.text.find("Sound/no_such_clip") != std::string::npos;
    }
    EXPECT_TRUE(named) << "a missing clip is logged with its path";
}

// The manifest the synthesiser writes names every clip it writes and nothing else, so a sound added to
// its table reaches the build and the tests without a second list.
TEST(AudioClipSynthesiser, ManifestListsExactlyTheClipsWritten) {
    namespace fs = std::filesystem;
    const test_support::TempDir temp("synth");
    const fs::path dir = temp / "sounds";
    const std::string command = std::string("\"") + FIRELANE_SYNTH + "\" \"" + dir.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".wav") {
            written.insert(entry.path().stem().string());
        }
    }
    const std::vector<std::string> listed = ReadManifest(dir / "sounds.txt");
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), written);
    EXPECT_EQ(listed.size(), written.size()) << "a name listed twice";
    EXPECT_EQ(listed, ReadManifest(FIRELANE_SOUND_MANIFEST)) << "the build's manifest is stale";
}

// A sound event shares its clip instead of copying the path: it still names the clip, in order and
// with its settings, once the source and the clip library are gone.
TEST(AudioSourceEvents, NameTheirClipAfterTheSourceAndTheLibraryAreGone) {
    World& w = World::Reset();
    AudioClips::Clear();
    AudioSource::ClearEvents();
    GameObject* speaker = w.CreateObject("Speaker");
    auto* source = speaker->AddComponent<AudioSource>();
    source->clip = AudioClips::Register("Sound/a-siren-with-a-name-longer-than-a-short-string", 2.0f);
    source->loop = true;
    source->Play();
    source->PlayOneShot(AudioClips::Register("Sound/coin"), 0.5f);
    w.DestroyImmediate(speaker); // stops what it played
    AudioClips::Clear();

    std::vector<SoundEvent> events;
    AudioSource::TakeEvents(events);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, SoundEvent::Kind::Play);
    EXPECT_EQ(events[0].clip, "Sound/a-siren-with-a-name-longer-than-a-short-string");
    EXPECT_TRUE(events[0].loop);
    EXPECT_EQ(events[1].kind, SoundEvent::Kind::OneShot);
    EXPECT_EQ(events[1].clip, "Sound/coin");
    EXPECT_FLOAT_EQ(events[1].volume, 0.5f);
    EXPECT_EQ(events[2].kind, SoundEvent::Kind::Stop);
    EXPECT_EQ(events[2].clip, events[0].clip);
    EXPECT_TRUE(events[0].File().empty()) << "a registered clip has no file";
    EXPECT_TRUE(AudioSource::PeekEvents().empty()) << "taken";
    w.Shutdown();
}

} // namespace
