// Shared fixture of the game-state tests: a fresh in-memory store, world, services, clock and log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/GameTest.h"

namespace state_test {

class StateFixture : public game_test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::System::SetClock([this] { return now_; });
    }

    // The local clock the code reads through System::Now(); 2026-01-01 09:00:00.
    int64_t now_ = 1767258000;
};

} // namespace state_test
