// Shared fixture of the game-state tests: a fresh in-memory store, world, services, clock and log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Resources.h"
#include "engine/platform/Services.h"
#include "engine/platform/System.h"
#include "game/App.h"

namespace state_test {

class StateFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::System::ResetForTests();
        engine::System::SetLanguageOverride(engine::System::Language::English);
        engine::System::SetClock([this] { return now_; });
        engine::Services::ResetForTests();
        engine::Resources::SetRoot(engine::Resources::DefaultRoot());
        ASSERT_TRUE(engine::KeyValueStore::Current().OpenInMemory());
        game::ResetProcessState();
        engine::World::Reset();
        engine::log::Clear();
    }
    void TearDown() override {
        engine::World::Reset();
        game::ResetProcessState();
        engine::KeyValueStore::Current().Close();
        engine::Services::ResetForTests();
        engine::Resources::SetRoot(engine::Resources::DefaultRoot());
        engine::System::ResetForTests();
        engine::log::Clear();
    }

    static engine::KeyValueStore& Store() { return engine::KeyValueStore::Current(); }

    // Texts of the error lines written since the last call.
    static std::vector<std::string> TakeErrors() { return TakeLines(engine::LogLevel::Error); }
    static std::vector<std::string> TakeDebug() { return TakeLines(engine::LogLevel::Debug); }

    // The local clock the code reads through System::Now(); 2026-01-01 09:00:00.
    int64_t now_ = 1767258000;

private:
    static std::vector<std::string> TakeLines(engine::LogLevel level) {
        std::vector<std::string> out;
        for (const engine::LogLine& line : engine::log::Take()) {
            if (line.level == level) {
                out.push_back(line.text);
            }
        }
        return out;
    }
};

} // namespace state_test
