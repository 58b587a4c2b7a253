// Budgets by benchmark name.
#include "bench/Budgets.h"

#include <cstdio>
#include <vector>

#include "bench/BenchStages.h"

namespace bench {

namespace {

// One measured limit. `benchmark` is the exact key into the results map, so it has to match the
// name as the reporter stores it: arguments kept, as in "BM_RunningFrameWinding/64", but without
// any "/iterations:N" suffix. A name that matches no result simply gives no row and no verdict.
struct Budget {
    std::string label;
    std::string benchmark;
    std::string counter; // empty: the time per iteration (microseconds, or milliseconds with unit "ms")
    // In the same unit as the value it is compared with, since nothing converts between them:
    // microseconds when `counter` is empty, so 200000 there means 200 ms. `unit` is only text for
    // the table.
    double limit;
    std::string unit;
    // Left false, even a frame rate is held to a ceiling: the row for `play`'s own path, with its
    // limit of 61 fps, passes at 60 and fails at 62.
    bool atLeast = false; // the result must reach the limit instead of staying under it
};

// Built once, on the first call, and shared by the table and the exit code, so both judge by the
// same limits. The order of the list is the order of the rows in the printed table.
const std::vector<Budget>& Budgets() {
    static const std::vector<Budget> budgets = [] {
        std::vector<Budget> b = {
            {"logic and physics of one running frame, largest stage", "BM_RunningFrame", "", 50, "us"},
            {"running frames that allocate, logic (effects spawned at events)", "BM_RunningFrame",
             "allocating_frames_pct", 10, "%"},
            {"heap allocations in an idle frame, steady state", "BM_IdleFrame", "allocs_per_frame", 0, ""},
            {"LoadLevelStage and the frame after it, largest stage", "BM_LoadLevelStage", "", 1000, "us"},
            {"logic and physics of one running frame, winding 64 x 64", "BM_RunningFrameWinding/64", "", 150,
             "us"},
            {"running frames that allocate, logic, winding 64 x 64", "BM_RunningFrameWinding/64",
             "allocating_frames_pct", 10, "%"},
            {"LoadLevelStage and the frame after it, winding 64 x 64", "BM_LoadLevelStageWinding/64", "",
             5000, "us"},
            {"key-value store set", "BM_StoreSet", "", 200, "us"},
            {"loading the language table", "BM_LanguageLoad", "", 1000, "us"},
            {"levels solve, all eleven stages", "BM_LevelsSolveAll", "", 200000, "us"},
            {"frames per second, largest stage mid-run, GL, 540 x 960", "BM_Draw/Stage/gl/540x960", "fps",
             400, "fps", true},
            {"frames per second, largest stage mid-run, software, 540 x 960",
             "BM_Draw/Stage/software/540x960", "fps", 240, "fps", true},
            {"frames per second, largest stage mid-run, software, 1080 x 1920",
             "BM_Draw/Stage/software/1080x1920", "fps", 120, "fps", true},
            {"frames per second, winding 64 x 64 mid-run, software, 540 x 960",
             "BM_Draw/Winding/software/540x960/64", "fps", 60, "fps", true},
            {"frames per second, collection screen, GL, 540 x 960", "BM_Draw/Collection/gl/540x960", "fps",
             120, "fps", true},
            {"frames per second, collection screen, software, 540 x 960",
             "BM_Draw/Collection/software/540x960", "fps", 120, "fps", true},
            // Drawn frames count every allocation of the process except those made by the window
            // system's and the GL driver's own code: Xlib allocates the reply of the round trip SDL
            // makes at every present, and Mesa allocates in every draw call, in a bare SDL window as
            // much as in the game. The whole-process figures are printed beside (see Figures).
            {"frames that allocate outside Xlib, XCB and Mesa, logic and drawing, largest stage, GL",
             "BM_Draw/Stage/gl/540x960", "allocating_elsewhere_frames_pct", 10, "%"},
            {"frames that allocate outside Xlib, XCB and Mesa, logic and drawing, largest stage, software",
             "BM_Draw/Stage/software/540x960", "allocating_elsewhere_frames_pct", 10, "%"},
            {"frames that allocate outside Xlib, XCB and Mesa, logic and drawing, collection screen, GL",
             "BM_Draw/Collection/gl/540x960", "allocating_elsewhere_frames_pct", 10, "%"},
            {"frames that allocate outside Xlib, XCB and Mesa, logic and drawing, collection screen, "
             "software",
             "BM_Draw/Collection/software/540x960", "allocating_elsewhere_frames_pct", 10, "%"},
            {"frame rate of `play`'s own path (cap or vsync), largest stage", "BM_Draw/Stage/play/540x960",
             "fps", 61, "fps"},
        };
        // Three scenes by two drawing paths add six rows, with names such as
        // "BM_SceneSwitchDrawn/StarRoulette/gl". All six share the limit of 5 ms on the counter
        // `over_normal_ms`.
        for (const char* scene : {"ItemCollection", "StarRoulette", "ProgressResult"}) {
            for (const char* path : {"software", "gl"}) {
                // Each concatenation starts from a std::string because two plain string literals
                // or char pointers cannot be joined with +.
                b.push_back(
                    {std::string("switch to ") + scene + " with its first drawn frame, over normal frames, " +
                         (std::string(path) == "gl" ? "GL" : "software"),
                     std::string("BM_SceneSwitchDrawn/") + scene + "/" + path, "over_normal_ms", 5, "ms"});
            }
        }
        return b;
    }();
    return budgets;
}

// Figures reported beside the budgets, without one of their own.
struct Figure {
    std::string label;
    std::string benchmark;
    // A benchmark that ran without setting this counter gets no row.
    std::string counter; // empty: the time per iteration (microseconds, times `scale`)
    std::string unit;
    // Applied to the time only, never to a counter: with 1e-3, a time of 1500 microseconds is
    // shown as 1.50 with the unit "ms".
    double scale = 1;
};

// Also built once, on the first call, which is when the number of stages is read; the list does
// not follow a later change of that count. These rows inform the reader and never affect the exit
// code.
const std::vector<Figure>& Figures() {
    static const std::vector<Figure> figures = [] {
        std::vector<Figure> f;
        // Stages are numbered from 1, so the last one is included. A new stage file gets its row
        // here without an edit.
        for (int n = 1; n <= bench::Stages(); ++n) {
            f.push_back({"levels solve, stage " + std::to_string(n), "BM_LevelsSolve/" + std::to_string(n),
                         "", "ms", 1e-3});
        }
        f.push_back({"scripted playthrough of every stage", "BM_Playthrough", "game_s_per_wall_s",
                     "game s per wall s"});
        f.push_back(
            {"heap allocations per running frame, logic (mean)", "BM_RunningFrame", "allocs_per_frame", ""});
        f.push_back({"restarts of the run, each checked", "BM_RunningFrame", "restarts", ""});
        for (const char* scene : {"GameMain", "ProgressResult", "StarRoulette", "ItemCollection"}) {
            f.push_back({std::string("scene switch to ") + scene + ", logic only",
                         std::string("BM_SceneSwitch/") + scene, "", "us"});
        }
        // Eight combinations of scene, path and size, each forming a name such as
        // "BM_Draw/Stage/gl/540x960". The parts must stay in this order to match the names the
        // budgets use.
        for (const char* scene : {"Stage", "Collection"}) {
            for (const char* path : {"gl", "software"}) {
                for (const char* size : {"540x960", "1080x1920"}) {
                    std::string name = std::string("BM_Draw/") + scene + "/" + path + "/" + size;
                    // Wrapped in std::string so that == compares the text; on two char pointers it
                    // would compare addresses.
                    std::string what =
                        std::string(scene) == "Stage" ? "largest stage mid-run" : "collection screen";
                    std::string shown = std::string(size) == "540x960" ? "540 x 960" : "1080 x 1920";
                    std::string where =
                        what + ", " + (std::string(path) == "gl" ? "GL" : "software") + ", " + shown;
                    f.push_back({"median frame, " + where, name, "median_ms", "ms"});
                    f.push_back({"slowest tenth of frames from, " + where, name, "p90_ms", "ms"});
                    f.push_back({"heap allocations per frame (mean), logic and drawing, " + where, name,
                                 "allocs_per_frame", ""});
                    // What the window system and the GL driver allocate inside their own code (Xlib's
                    // reply at each present, Mesa's per draw), and the frames where anything else does.
                    f.push_back(
                        {"of them in Xlib, XCB and Mesa, " + where, name, "system_allocs_per_frame", ""});
                    // Only at this size, because the budgets for allocations outside the system
                    // libraries are set at 540 x 960; this is the whole-process figure to read
                    // beside them.
                    if (std::string(size) == "540x960") {
                        f.push_back({"frames that allocate, whole process, " + where, name,
                                     "allocating_frames_pct", "%"});
                    }
                    // No budget covers the collection screen at this size, so its frame rate is
                    // reported here for both paths.
                    if (std::string(size) == "1080x1920" && std::string(scene) == "Collection") {
                        f.push_back({"frames per second, " + where, name, "fps", "fps"});
                    }
                    // GL only: the software path of this scene and size already has a budget row
                    // for its frame rate, and a figure would show it twice.
                    if (std::string(size) == "1080x1920" && std::string(scene) == "Stage" &&
                        std::string(path) == "gl") {
                        f.push_back({"frames per second, " + where, name, "fps", "fps"});
                    }
                }
            }
        }
        f.push_back({"`play`'s own path: vsync pacing the presents (1 yes, 0 no)",
                     "BM_Draw/Stage/play/540x960", "vsync", ""});
        f.push_back({"`play`'s own path: frame cap", "BM_Draw/Stage/play/540x960", "cap_fps", "fps"});
        f.push_back({"`play`'s own path: CPU seconds per second of play at the cap",
                     "BM_Draw/Stage/play/540x960", "cpu_per_s", "s/s"});
        // Taken from one benchmark, the largest stage in software at 540 x 960, rather than
        // repeated for each drawing row.
        f.push_back({"drawing rows in a real window (1) or offscreen (0)", "BM_Draw/Stage/software/540x960",
                     "window", ""});
        f.push_back(
            {"drawing rows with vsync pacing (1 yes, 0 no)", "BM_Draw/Stage/software/540x960", "vsync", ""});
        return f;
    }();
    return figures;
}

// Callers must look at `found` before they trust the result: a missing counter gives 0, which
// would otherwise pass as a real reading, good for a ceiling and bad for a floor.
double Value(const Result& r, const Budget& b, bool& found) {
    if (b.counter.empty()) {
        found = true;
        return r.microseconds;
    }
    auto it = r.counters.find(b.counter);
    found = it != r.counters.end();
    return found ? it->second : 0;
}

// The limit itself passes in both directions. A ceiling of 0, as for allocations in an idle frame,
// therefore accepts exactly 0 and fails on the smallest fraction above it.
bool Within(const Budget& b, double v) {
    return b.atLeast ? v >= b.limit : v <= b.limit;
}

} // namespace

std::string BudgetTable(const std::map<std::string, Result>& results) {
    std::string out = "\n| measure | result | budget | |\n|---|---|---|---|\n";
    char line[512];
    // Failures come first, in name order, and are taken from the results rather than the budgets,
    // so a benchmark that has no budget is still reported when it fails.
    for (const auto& [name, r] : results) {
        if (!r.error.empty()) {
            std::snprintf(line, sizeof line, "| %s did not measure: %s | — | — | FAILED |\n", name.c_str(),
                          r.error.c_str());
            out += line;
        }
    }
    for (const Budget& b : Budgets()) {
        auto it = results.find(b.benchmark);
        // A benchmark that did not run, for example because a filter left it out, has no row
        // instead of an empty one.
        if (it == results.end()) {
            continue;
        }
        bool found = false;
        double v = Value(it->second, b, found);
        if (!found) {
            continue;
        }
        // The verdict uses the unrounded value: 50.004 against a ceiling of 50 prints as 50.00 and
        // still says OVER. The limit is printed without decimals, which suits the whole numbers
        // used now; a limit of 0.4 would show as 0.
        std::snprintf(line, sizeof line, "| %s | %.2f %s | %s %.0f %s | %s |\n", b.label.c_str(), v,
                      b.unit.c_str(), b.atLeast ? "≥" : "≤", b.limit, b.unit.c_str(),
                      Within(b, v) ? "ok" : (b.atLeast ? "UNDER" : "OVER"));
        out += line;
    }
    for (const Figure& f : Figures()) {
        auto it = results.find(f.benchmark);
        if (it == results.end()) {
            continue;
        }
        double v = it->second.microseconds * f.scale;
        if (!f.counter.empty()) {
            auto c = it->second.counters.find(f.counter);
            if (c == it->second.counters.end()) {
                continue;
            }
            // Replaces the scaled time, so a counter is shown just as the benchmark set it.
            v = c->second;
        }
        std::snprintf(line, sizeof line, "| %s | %.2f %s | — | |\n", f.label.c_str(), v, f.unit.c_str());
        out += line;
    }
    return out;
}

// Missing measurements become dashes, so a partial run still gives complete rows. The result is an
// empty string when not one of the rows has a measurement.
std::string GrowthTable(const std::map<std::string, Result>& results, const std::vector<int>& sizes) {
    // Returns false and leaves `v` alone when the benchmark is absent, failed, or lacks the
    // counter. An empty counter name asks for the time, as in the budgets.
    auto get = [&](const std::string& name, const std::string& counter, double& v) {
        auto it = results.find(name);
        if (it == results.end() || !it->second.error.empty()) {
            return false;
        }
        if (counter.empty()) {
            v = it->second.microseconds;
            return true;
        }
        auto c = it->second.counters.find(counter);
        if (c == it->second.counters.end()) {
            return false;
        }
        v = c->second;
        return true;
    };
    // `format` must hold exactly one conversion for a double, since the compiler cannot check it
    // here. With "%.2f ms" and a scale of 1e-3, 2500 microseconds becomes "2.50 ms".
    auto cell = [&](const std::string& name, const std::string& counter, const char* format, double scale) {
        double v = 0;
        if (!get(name, counter, v)) {
            return std::string("—");
        }
        char text[64];
        std::snprintf(text, sizeof text, format, v * scale);
        return std::string(text);
    };
    std::string out = "\n| stage | road cells | logic per running frame | frames that allocate (logic) | "
                      "LoadLevelStage + next frame | software drawing, 540 x 960 (median) |\n"
                      "|---|---|---|---|---|---|\n";
    bool any = false;
    auto row = [&](const std::string& label, const std::string& cellsFrom, const std::string& running,
                   const std::string& load, const std::string& draw) {
        double unused = 0;
        // `unused` only satisfies the signature of `get`; what counts is whether a value exists.
        // One measured column in one row is enough to keep the whole table.
        any = any || get(running, "", unused) || get(load, "", unused) || get(draw, "fps", unused);
        out += "| " + label + " | " + cell(cellsFrom, "road_cells", "%.0f", 1) + " | " +
               cell(running, "", "%.1f µs", 1) + " | " +
               cell(running, "allocating_frames_pct", "%.1f %%", 1) + " | " +
               cell(load, "", "%.2f ms", 1e-3) + " | " + cell(draw, "fps", "%.0f fps", 1) + " |\n";
    };
    row("largest shipped stage", "BM_RunningFrame", "BM_RunningFrame", "BM_LoadLevelStage",
        "BM_Draw/Stage/software/540x960");
    // The side length is the last part of each generated benchmark's name, so 64 looks up
    // "BM_LoadLevelStageWinding/64". A size that was not measured still gets a row, made of
    // dashes.
    for (int size : sizes) {
        const std::string n = std::to_string(size);
        row("winding " + n + " x " + n, "BM_RunningFrameWinding/" + n, "BM_RunningFrameWinding/" + n,
            "BM_LoadLevelStageWinding/" + n, "BM_Draw/Winding/software/540x960/" + n);
    }
    return any ? out : std::string();
}

// Decides the exit code of the program. Any failed benchmark is enough for false, with or without
// a budget; a budget whose benchmark did not run, or did not set the counter, does not count
// against the result.
bool AllWithinBudget(const std::map<std::string, Result>& results) {
    for (const auto& [name, r] : results) {
        if (!r.error.empty()) {
            return false;
        }
    }
    for (const Budget& b : Budgets()) {
        auto it = results.find(b.benchmark);
        bool found = false;
        // The order matters: `Value` sets `found` while the argument of `Within` is evaluated, so
        // `found` has to be tested last. Tested first, it would still be false and no budget could
        // ever be missed. The test is needed because a missing counter reads as 0, which is under
        // every floor.
        if (it != results.end() && !Within(b, Value(it->second, b, found)) && found) {
            return false;
        }
    }
    return true;
}

} // namespace bench
