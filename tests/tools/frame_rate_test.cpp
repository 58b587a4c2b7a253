// Low frame rates keep real time: every shipped stage cleared from its solution at 4, 10 and 24
// frames a second clears at the game time it clears at 60, and game time equals frames over rate.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "content/stages/StageFile.h"
#include "content/stages/StageModel.h"
#include "engine/platform/Resources.h"
#include "game/Catalogue.h"
#include "tests/support/ShippedStages.h"
#include "tools/cli/Sim.h"
#include "tools/cli/SimScript.h"

namespace {

struct Outcome {
    int rc = -1;
    std::string error;
    double playTime = 0;  // game time when Play had been pressed
    double clearTime = 0; // game time of the frame that showed CLEAR
    double frames = 0;    // frames run from boot to that frame
};

// Plays stage `n` at `fps`: its solution put on through the pointer, Play, then frames until CLEAR.
Outcome PlayStage(int n, const std::vector<content::stages::Placement>& placements, int fps) {
    std::ostringstream script;
    script << "store-int NowLevel " << n << "\nstore-int StageNum " << n << "\nstore-int TutorialFlg 1\n"
           << "fps " << fps << "\nboot\nframes 2\n";
    for (const content::stages::Placement& p : placements) {
        const float x = static_cast<float>(p.x) * content::stages::kCellSize;
        const float y = static_cast<float>(p.y) * content::stages::kCellSize;
        if (p.button >= 0) {
            script << "drag-piece " << p.button << " " << x << " " << y << "\n";
        } else {
            script << "swipe " << x << " " << y << " " << content::stages::DirectionName(p.direction) << "\n";
        }
        script << "frames 2\n";
    }
    script << "press BtnPlay\ndump\nuntil mode CLEAR within 40\ndump\n";

    Outcome o;
    firelane::SimParseError parseError;
    auto parsed = firelane::ParseSimScript(script.str(), parseError);
    if (!parsed) {
        o.error = parseError.message;
        return o;
    }
    std::ostringstream out, err;
    firelane::SimRunner runner({}, out, err);
    o.rc = runner.Run(*parsed, "stage " + std::to_string(n));
    o.error = err.str();
    std::vector<nlohmann::json> dumps;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.front() == '{') {
            dumps.push_back(nlohmann::json::parse(line));
        }
    }
    if (dumps.size() == 2) {
        o.playTime = dumps[0]["time"].get<double>();
        o.clearTime = dumps[1]["time"].get<double>();
        o.frames = dumps[1]["frame"].get<double>();
    }
    return o;
}

class LowFrameRate : public testing::TestWithParam<int> {};

TEST_P(LowFrameRate, EveryStageClearsAtTheGameTimeItClearsAtSixtyFrames) {
    const int fps = GetParam();
    const double frame = 1.0 / fps;
    const double step = 0.02;
    for (int n = 1; n <= Travane::catalogue::StageCount(); ++n) {
        SCOPED_TRACE("stage " + std::to_string(n) + " at " + std::to_string(fps) + " fps");
        ASSERT_TRUE(content::stages::StageFilePath(n).has_value());
        auto def = test_support::ShippedStage(n);
        ASSERT_TRUE(def.has_value());
        const content::stages::SolveResult solved = content::stages::SolveStage(*def);
        ASSERT_TRUE(solved.solvable);

        const Outcome at60 = PlayStage(n, solved.placements, 60);
        const Outcome slow = PlayStage(n, solved.placements, fps);
        ASSERT_EQ(at60.rc, firelane::kSimOk) << at60.error;
        ASSERT_EQ(slow.rc, firelane::kSimOk) << slow.error;
        EXPECT_NEAR(slow.clearTime, slow.frames * frame, 1e-4) << "game time keeps pace with the frames";
        // Each run sees the clear at the end of the frame that holds the step writing it: the two
        // steps are the same within one 0.02 s step.
        const double run60 = at60.clearTime - at60.playTime;
        const double runSlow = slow.clearTime - slow.playTime;
        EXPECT_GT(runSlow, run60 - 1.0 / 60 - step - 1e-6);
        EXPECT_LE(runSlow, run60 + frame + step + 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, LowFrameRate, testing::Values(4, 10, 24),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "fps";
                         });

} // namespace
