// `firelane levels`: validates the stage files, searches their piece placements with the grid model and
// confirms the answers in the real headless game through the same pointer input a finger gives.
#include "tools/cli/Levels.h"

#include <iostream>
#include <sstream>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Resources.h"
#include "game/Catalogue.h"
#include "game/stage/StageControllerScript.h"
#include "game/state/GlobalDataScript.h"
#include "tools/cli/CliSupport.h"
#include "tools/cli/Sim.h"

namespace firelane {

using content::stages::Placement;
using content::stages::RunResult;
using content::stages::SolveResult;
using content::stages::StageDef;
using content::stages::StageError;
using nlohmann::json;
using Travane::GlobalDataScript;

namespace {

// Checks stages in two steps: a search in the grid model yields candidate placements, then
// RunInGame plays them in the headless game. RunLevelsCommand parses the options and calls
// CheckCommand for many stages or SolveCommand for one. Both go through CheckStage, which gathers
// its findings in a StageReport that they print and turn into an exit code. Each game run boots
// and shuts down its own SimRunner, while the level and game mode are set through
// GlobalDataScript, so the runs are made one after another.
constexpr size_t kMaxConfirmTries = 8;

std::string PlacementText(const Placement& p) {
    std::string s = "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") " +
                    content::stages::DirectionName(p.direction);
    if (p.button >= 0) {
        s += " with button " + std::to_string(p.button);
    }
    return s;
}

std::string Plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Filled in step by step by CheckStage, which can stop early, so later fields may still hold their
// defaults. An empty `problems` is what makes a stage ok.
struct StageReport {
    int number = 0;
    std::optional<StageDef> def;
    std::vector<std::string> problems;
    SolveResult solve;
    bool inGame = false;
    bool confirmed = false;
    std::vector<Placement> placements; // the confirmed (or else the model's) answer
    GameRun confirmRun;
    GameRun noPieceRun;
};

// Names the folder for one run, such as levels-stage3-0, and deletes what an earlier call left
// under that name, so that the run does not start from old data. The folder is not created here.
std::optional<std::filesystem::path> RunDataDir(const std::optional<std::filesystem::path>& base, int stage,
                                                int run) {
    if (!base) {
        return std::nullopt;
    }
    std::filesystem::path dir = *base / ("levels-stage" + std::to_string(stage) + "-" + std::to_string(run));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return dir;
}

// Goes from cheap to costly: load, validate, search the model, then play. Broken stage data ends
// the check before the search, and a stage without a model answer does not reach the game. The
// game loads the stage by `n` while the model reads `file`, so with inGame both must mean the same
// stage.
StageReport CheckStage(int n, const std::filesystem::path& file, bool inGame,
                       const std::optional<std::filesystem::path>& dataDir, uint32_t seed) {
    StageReport rep;
    rep.number = n;
    rep.inGame = inGame;
    std::vector<StageError> errors;
    rep.def = content::stages::LoadStageFile(file, errors);
    if (rep.def) {
        std::vector<StageError> more = content::stages::ValidateStage(*rep.def);
        errors.insert(errors.end(), more.begin(), more.end());
    }
    for (const StageError& e : errors) {
        rep.problems.push_back(e.ToString());
    }
    if (!rep.problems.empty()) {
        return rep;
    }
    const StageDef& def = *rep.def;
    rep.solve = content::stages::SolveStage(def);
    // This problem does not end the check: the search result is still reported and the game is
    // still tried.
    if (rep.solve.noPieceRun.outcome == RunResult::Outcome::Clear && !def.noPieceClearAllowed) {
        rep.problems.push_back(def.file +
                               ": the stage clears with no piece at all (mark it \"noPieceClear\" if "
                               "that is meant)");
    }
    // Tested before `solvable`, so that a stage too big to search is not reported as one that no
    // placement clears.
    if (rep.solve.tooLarge) {
        rep.problems.push_back(def.file + ": " + std::to_string(rep.solve.searchSpace) +
                               " placements are too many to search (at most " +
                               std::to_string(content::stages::kMaxSearchSpace) + ")");
        return rep;
    }
    if (!rep.solve.solvable) {
        rep.problems.push_back(def.file + ": no placement clears the stage (" +
                               std::to_string(rep.solve.searchSpace) + " tried)");
        return rep;
    }
    rep.placements = rep.solve.placements;
    if (!inGame) {
        return rep;
    }
    int run = 0;
    // A placement that clears in the model may not clear in the game, so up to kMaxConfirmTries
    // candidates are played until one does. `run` numbers the data folders: if the third candidate
    // clears, the tries used 0, 1 and 2, and the run without pieces gets 3.
    for (size_t i = 0; i < rep.solve.candidates.size() && i < kMaxConfirmTries; ++i) {
        GameRun g = RunInGame(n, rep.solve.candidates[i], 90.0, RunDataDir(dataDir, n, run++), seed);
        rep.confirmRun = g;
        if (g.cleared && !g.failed) {
            rep.confirmed = true;
            rep.placements = rep.solve.candidates[i];
            break;
        }
    }
    if (rep.confirmed) {
        // The answer must let each bend finish turning (0.45 s, 1.8 units) before the next one.
        RunResult run = content::stages::SimulateRun(def, rep.placements);
        // This inner `run` is the model's result and hides the folder counter only inside this
        // block. It is simulated with the confirmed placements, which need not be the model's
        // first choice.
        for (auto [x, y] : run.tightBends) {
            rep.problems.push_back(def.file + ": the bend at (" + std::to_string(x) + ", " +
                                   std::to_string(y) +
                                   ") is reached while the engine is still turning from the one before");
        }
    }
    if (!rep.confirmed) {
        rep.problems.push_back(def.file + ": the model's placements do not clear in the game" +
                               (rep.confirmRun.error.empty() ? "" : " (" + rep.confirmRun.error + ")"));
    }
    // With an empty list RunInGame places nothing and goes straight to play. A run that hits the
    // time limit or reports an error has not cleared, so it adds no problem.
    rep.noPieceRun = RunInGame(n, {}, 90.0, RunDataDir(dataDir, n, run++), seed);
    if (rep.noPieceRun.cleared && !rep.noPieceRun.failed && !def.noPieceClearAllowed) {
        rep.problems.push_back(def.file + ": the game clears the stage with no piece at all");
    }
    return rep;
}

std::string Summary(const StageReport& r) {
    if (!r.def || r.solve.searchSpace == 0) {
        return "";
    }
    const StageDef& d = *r.def;
    std::string s =
        Plural(static_cast<int>(d.PieceTiles().size()), "piece tile", "piece tiles") + ", " +
        (d.swipe ? "tap and swipe" : Plural(static_cast<int>(d.stageArrow.size()), "button", "buttons")) +
        ", " + Plural(static_cast<int>(d.houses.size()), "burning house", "burning houses");
    if (r.solve.solvable) {
        s += "; fewest pieces " + std::to_string(r.solve.fewestPieces);
    }
    s += "; search space " + std::to_string(r.solve.searchSpace) + ", " +
         Plural(r.solve.solutions, "clearing placement", "clearing placements");
    s += "; no piece: " + std::string(content::stages::OutcomeName(r.solve.noPieceRun.outcome));
    if (d.noPieceClearAllowed) {
        s += " (allowed)";
    }
    if (r.inGame && r.confirmed) {
        std::ostringstream t;
        // Three significant digits, not three decimals: 12.345 prints as 12.3 and 9.876 as 9.88.
        t.precision(3);
        t << r.confirmRun.seconds;
        s += "; confirmed in the game (CLEAR after " + t.str() + " s)";
    }
    return s;
}

int CheckCommand(const std::vector<std::string>& files, bool inGame,
                 const std::optional<std::filesystem::path>& dataDir, uint32_t seed) {
    std::vector<std::pair<int, std::filesystem::path>> todo;
    int failures = 0;
    const int stageCount = files.empty() ? Travane::catalogue::StageCount() : 0;
    // Finding no stages counts as a failure, so an empty or wrong resource folder does not pass
    // the check.
    if (files.empty() && stageCount == 0) {
        std::cout << "no stage files StagePrefab/Stage<N>.json under " << engine::Resources::Root().string()
                  << "\n0 stages checked: 0 ok, 1 failed\n";
        return 1;
    }
    if (files.empty()) {
        for (int n = 1; n <= stageCount; ++n) {
            auto path = content::stages::StageFilePath(n);
            if (!path) {
                std::cout << "Stage " << n << ": FAILED\n  StagePrefab/Stage" << n
                          << ".json: no such stage file\n";
                ++failures;
                continue;
            }
            todo.emplace_back(n, *path);
        }
    } else {
        for (const std::string& f : files) {
            todo.emplace_back(0, f);
        }
    }
    for (const auto& [n, path] : todo) {
        if (path.empty()) {
            std::cout << "Stage " << n << ": FAILED\n  StagePrefab/Stage" << n
                      << ".json: no such stage file\n";
            ++failures;
            continue;
        }
        // A file outside the game's resources cannot be played in the game; it is checked in the model.
        StageReport r = CheckStage(n, path, inGame && n > 0, dataDir, seed);
        std::string label = n > 0 ? "Stage " + std::to_string(n) : path.string();
        if (r.problems.empty()) {
            std::cout << label << ": ok, " << Summary(r) << "\n";
        } else {
            ++failures;
            std::cout << label << ": FAILED\n";
            for (const std::string& p : r.problems) {
                std::cout << "  " << p << "\n";
            }
        }
        // Game runs can take long, so each result is pushed out before the next stage starts.
        std::cout.flush();
    }
    // Stages with a missing file are in both counts: 5 stages with 1 missing and 1 broken print 3
    // ok, 2 failed.
    int checked = files.empty() ? stageCount : static_cast<int>(files.size());
    std::cout << checked << " stage" << (checked == 1 ? "" : "s") << " checked: " << (checked - failures)
              << " ok, " << failures << " failed\n";
    return failures == 0 ? 0 : 1;
}

int SolveCommand(int n, bool asJson, bool inGame, const std::optional<std::filesystem::path>& dataDir,
                 uint32_t seed) {
    auto path = content::stages::StageFilePath(n);
    if (!path) {
        std::cerr << "firelane levels solve: no stage file StagePrefab/Stage" << n << ".json\n";
        return 2;
    }
    StageReport r = CheckStage(n, *path, inGame, dataDir, seed);
    // A search space of 0 together with problems is taken as a stage that did not get as far as
    // the search. Its problems go to stderr, and the exit code is 2 to tell this from 1, a stage
    // without a solution.
    if (!r.def || (r.solve.searchSpace == 0 && !r.problems.empty())) {
        for (const std::string& p : r.problems) {
            std::cerr << p << "\n";
        }
        return 2;
    }
    // Once the game is used, its result decides as well as the model's. Other problems, such as a
    // tight bend, are listed in the text output but leave the exit code at 0, whereas check fails
    // on them.
    const bool solvable = r.solve.solvable && (!inGame || r.confirmed);
    if (asJson) {
        SolveResult answer = r.solve;
        answer.placements = r.placements; // the placement confirmed in the game
        std::cout << SolveJson(n, *r.def, answer, solvable) << "\n";
        return solvable ? 0 : 1;
    }
    std::cout << "Stage " << n << " (" << (r.def->swipe ? "tap and swipe" : "piece buttons")
              << "): " << (solvable ? "solvable" : "NOT solvable") << "\n  " << Summary(r) << "\n";
    if (solvable) {
        for (const Placement& p : r.placements) {
            std::cout << "  " << PlacementText(p) << "\n";
        }
        if (r.placements.empty()) {
            std::cout << "  (no piece needed)\n";
        }
    }
    for (const std::string& p : r.problems) {
        std::cout << "  " << p << "\n";
    }
    return solvable ? 0 : 1;
}

} // namespace

// Plays one stage from boot to shutdown in a fresh runner: loads it, places the pieces in order,
// presses play and steps frames until the game mode becomes FAILED or CLEAR. A run that could not
// get going returns with neither flag set and its reason in `error`; one that reaches limitSeconds
// has neither flag set as well. Each return is preceded by Shutdown, and a new early exit must do
// the same.
GameRun RunInGame(int stage, const std::vector<Placement>& pieces, double limitSeconds,
                  std::optional<std::filesystem::path> dataDir, uint32_t seed) {
    GameRun result;
    std::ostringstream out;
    std::ostringstream err;
    SimOptions options;
    options.dataDir = std::move(dataDir);
    options.seed = seed;
    SimRunner runner(options, out, err);
    runner.Boot();
    // The game's own way to another level: the level number, then NEXT for the loader.
    GlobalDataScript::SetNowLevel(stage);
    GlobalDataScript::SetGameMode(GlobalDataScript::E_GAME_MODE::NEXT);
    runner.RunFrames(3);
    engine::World& world = engine::World::Current();
    // The number is compared as well, so that a scene holding some other stage is not played in
    // place of the one asked for.
    if (world.FindObjectOfType<StageControllerScript>() == nullptr || GlobalDataScript::StageNum() != stage) {
        result.error = "stage " + std::to_string(stage) + " did not load";
        for (const engine::LogLine& l : engine::log::Lines()) {
            // rfind with position 0 is a starts-with test, so only errors that begin with "stage
            // file" are added.
            if (l.level == engine::LogLevel::Error && l.text.rfind("stage file", 0) == 0) {
                result.error += "; " + l.text;
            }
        }
        runner.Shutdown();
        return result;
    }
    for (const Placement& p : pieces) {
        // A button number of 0 or more means a drag from that button; a negative one means a swipe
        // in the placement's direction.
        bool ok = p.button >= 0
                      ? runner.DragPiece(p.button, float(p.x), float(p.y), result.error)
                      : runner.Swipe(float(p.x), float(p.y), content::stages::DirectionName(p.direction),
                                     0.3f, result.error);
        if (!ok) {
            runner.Shutdown();
            return result;
        }
        runner.RunFrames(2);
    }
    if (!runner.Press("BtnPlay", result.error)) {
        runner.Shutdown();
        return result;
    }
    // World time, not wall time, and taken after the press, so placing the pieces does not count
    // towards the limit or `seconds`.
    const double start = world.time().time;
    while (world.time().time - start < limitSeconds) {
        runner.RunFrames(1);
        auto mode = GlobalDataScript::GameMode();
        if (mode == GlobalDataScript::E_GAME_MODE::FAILED) {
            result.failed = true;
            break;
        }
        if (mode == GlobalDataScript::E_GAME_MODE::CLEAR) {
            result.cleared = true;
            break;
        }
    }
    // On a timeout this is the limit or slightly more, as the loop tests the time between frames.
    result.seconds = world.time().time - start;
    runner.Shutdown();
    return result;
}

// Coordinates are scaled from cells by kCellSize, unlike the text output, which prints the cells.
// The ordered type keeps the keys in the order written here.
std::string SolveJson(int stage, const StageDef& def, const SolveResult& result, bool solvable) {
    // Starts as an array so that an unsolvable stage, or one that needs no piece, prints [] and
    // not null.
    nlohmann::ordered_json placements = nlohmann::ordered_json::array();
    if (solvable) {
        for (const Placement& p : result.placements) {
            placements.push_back({{"x", p.x * content::stages::kCellSize},
                                  {"y", p.y * content::stages::kCellSize},
                                  {"dir", content::stages::DirectionName(p.direction)},
                                  {"button", p.button >= 0 ? nlohmann::ordered_json(p.button)
                                                           : nlohmann::ordered_json(nullptr)}});
        }
    }
    nlohmann::ordered_json out = {{"stage", stage},
                                  {"solvable", solvable},
                                  {"input", def.swipe ? "swipe" : "buttons"},
                                  {"placements", placements}};
    return out.dump();
}

// Returns the subcommand's own code, 2 for bad options, an unusable data folder or an exception,
// and 128 plus the signal number after a stop.
int RunLevelsCommand(int argc, char** argv) {
    CLI::App app{"Checks the stage files and prints a stage's solution", "firelane levels"};
    app.require_subcommand(1);
    app.fallthrough(); // --data-dir and --seed also after the subcommand
    std::string dataDir;
    uint32_t seed = 1;
    app.add_option("--data-dir", dataDir, "data folder for the game runs (each run gets a fresh subfolder)");
    app.add_option("--seed", seed, "random seed of the game runs, 0 to 4294967295");

    CLI::App* check = app.add_subcommand("check", "validate every stage file and prove each stage solvable");
    std::vector<std::string> files;
    bool modelOnly = false;
    check->add_option("FILES", files,
                      "stage files to check instead of every StagePrefab/Stage<N>.json (model only)");
    check->add_flag("--model-only", modelOnly, "skip the confirmation in the headless game");

    CLI::App* solve = app.add_subcommand("solve", "search a stage's placements and print the fewest pieces");
    int stage = 0;
    bool asJson = false;
    bool solveModelOnly = false;
    solve->add_option("N", stage, "stage number, 1 to 9999")->required()->check(CLI::Range(1, 9999));
    solve->add_flag("--json", asJson, "print the answer as one JSON object");
    solve->add_flag("--model-only", solveModelOnly, "skip the confirmation in the headless game");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (app.get_subcommands().empty() && !app.remaining().empty()) {
            // A word that names no subcommand is what went wrong, not a missing one.
            std::cerr << "firelane levels: unknown subcommand \"" << app.remaining().front()
                      << "\"; the subcommands are check and solve (see firelane levels --help)\n";
            return 2;
        }
        int code = app.exit(e);
        // Asking for help also arrives as a ParseError, with code 0; the various error codes of
        // CLI11 all become 2.
        return code == 0 ? 0 : 2;
    }
    std::optional<std::filesystem::path> dir;
    if (!dataDir.empty()) {
        std::string error;
        if (!PrepareDataDir(dataDir, error)) {
            std::cerr << "firelane levels: " << error << "\n";
            return 2;
        }
        dir = dataDir;
    }
    engine::log::SetEcho(false);
    try {
        // True when check was the subcommand parsed. Exactly one is required, so otherwise it was
        // solve.
        if (*check) {
            return CheckCommand(files, !modelOnly, dir, seed);
        }
        return SolveCommand(stage, asJson, !solveModelOnly, dir, seed);
    } catch (const StopRequestedError& e) {
        std::cerr << "firelane levels: " << e.what() << "\n";
        // StopRequestedError has to be caught ahead of std::exception, its base, or a SIGINT would
        // end with 2 and not 130.
        return StoppedExitCode();
    } catch (const std::exception& e) {
        std::cerr << "firelane levels: " << e.what() << "\n";
        return 2;
    }
}

} // namespace firelane
