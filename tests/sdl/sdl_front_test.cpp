// The front end's commands and sound: `firelane shot` writes a PNG offscreen and refuses bad options;
// the sound player starts the clips the audio sources ask for.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/sdl/SoundPlayer.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

int RunFirelane(const std::string& args) {
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(FIRELANE_BINARY) +
                      " " + args + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SdlShot : public ::testing::Test {
protected:
    test_support::TempDir temp_{"shot"};
    fs::path dir_ = temp_.Path();
};

TEST_F(SdlShot, WritesAPngOfTheRequestedSize) {
    fs::path out = dir_ / "scene.png";
    ASSERT_EQ(RunFirelane("shot --scene StarRoulette --frames 5 --size 270x480 --out " + out.string()), 0);
    std::ifstream in(out, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    ASSERT_EQ(in.gcount(), 24);
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(head[2], 'N');
    EXPECT_EQ(head[3], 'G');
    auto be32 = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    EXPECT_EQ(be32(16), 270);
    EXPECT_EQ(be32(20), 480);
}

TEST_F(SdlShot, BadOptionsExitWithTwoAndWriteNothing) {
    fs::path out = dir_ / "bad.png";
    EXPECT_EQ(RunFirelane("shot --size 12 --out " + out.string()), 2);
    EXPECT_EQ(RunFirelane("shot --size 0x0 --out " + out.string()), 2);
    EXPECT_EQ(RunFirelane("shot --scene NoSuchScene --out " + out.string()), 2);
    EXPECT_EQ(RunFirelane("shot"), 2) << "--out is required";
    EXPECT_FALSE(fs::exists(out));
}

// `firelane play` boots the game on a thread of its own while the renderer gets ready: on both
// renderers the window shows its frames and the save is written; a boot that fails (here another
// instance holds the save) is reported as before and the window closes with exit status 1.
TEST_F(SdlShot, PlayBootsBesideTheRendererAndReportsABootThatFails) {
    auto play = [&](const char* renderer, const fs::path& data, std::string& log) {
        const fs::path err = dir_ / "play-err.txt";
        const std::string cmd =
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=" + std::string(renderer) +
            " " + FIRELANE_BINARY + " play --frames 3 --data-dir " + data.string() + " >/dev/null 2>" +
            err.string();
        const int status = std::system(cmd.c_str());
        std::ifstream in(err);
        log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    for (const char* renderer : {"software", "opengl"}) {
        SCOPED_TRACE(renderer);
        const fs::path data = dir_ / renderer;
        std::string log;
        ASSERT_EQ(play(renderer, data, log), 0) << log;
        EXPECT_NE(log.find("firelane play: 3 frames"), std::string::npos) << log;
        EXPECT_NE(log.find("sdl: first frame presented at"), std::string::npos) << log;
        EXPECT_TRUE(fs::is_regular_file(data / "save.db"));

        engine::KeyValueStore held;
        ASSERT_TRUE(held.Open(data / "save.db"));
        EXPECT_EQ(play(renderer, data, log), 1);
        EXPECT_NE(log.find("another Fire Lane is running on this data folder"), std::string::npos) << log;
        EXPECT_EQ(log.find("first frame presented"), std::string::npos) << log;
    }
}

TEST(SdlSound, PlaysWhatTheSourcesAskForAndStaysSilentWithoutADevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::World& w = engine::World::Reset();
    engine::AudioClips::Clear();
    engine::AudioSource::ClearEvents();
    engine::sdl::SoundPlayer player;
    ASSERT_TRUE(player.Open());
    auto* source = w.CreateObject("Speaker")->AddComponent<engine::AudioSource>();
    source->clip = engine::AudioClips::Load("Sound/siren");
    ASSERT_NE(source->clip, nullptr);
    source->loop = true;
    source->Play();
    source->PlayOneShot(engine::AudioClips::Load("Sound/coin"));
    player.Play();
    EXPECT_EQ(player.LastStarted(), 2);
    EXPECT_TRUE(engine::AudioSource::PeekEvents().empty()) << "the frame's events are drained";
    source->Stop();
    player.Play();
    EXPECT_EQ(player.LastStarted(), 0);
    player.Close();

    // A player that never opened takes the events and does nothing with them.
    engine::sdl::SoundPlayer silent;
    source->Play();
    silent.Play();
    EXPECT_EQ(silent.LastStarted(), 0);
    EXPECT_TRUE(engine::AudioSource::PeekEvents().empty());
    w.Shutdown();
}

} // namespace
