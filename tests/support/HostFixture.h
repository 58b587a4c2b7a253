// The fixture base of the tests that run the game or a part of it: every test starts from a fresh
// process through the mid-end (GameHost::Boot: system settings, services, game statics and the world
// reset; an in-memory save store; seed 1; English; the shipped resources), and leaves the process as
// fresh when it ends. A fixture changes `options_` before SetUp runs (in its constructor), then adds
// its own objects or starts a scene.
#pragma once

#include <gtest/gtest.h>

#include "host/GameHost.h"

namespace engine {
class World;
}

namespace test_support {

class HostTest : public ::testing::Test {
protected:
    HostTest();

    void SetUp() override;
    void TearDown() override;

    // What SetUp boots: the content installed, no scene built.
    firelane::GameHostOptions options_;
    firelane::GameHost host_;
    engine::World* world_ = nullptr;
};

} // namespace test_support
