// Budgets by benchmark name.
#include "bench/Budgets.h"

#include <cstdio>
#include <vector>

#include "bench/BenchStages.h"

namespace bench {

namespace {

struct Budget {
    std::string label;
    std::string benchmark;
    std::string counter; // empty: the time per iteration
    double limit;
    std::string unit;
    bool atLeast = false; // the result must reach the limit instead of staying under it
};

const std::vector<Budget>& Budgets() {
    static const std::vector<Budget> budgets = {
        {"logic and physics of one running frame, largest stage", "BM_RunningFrame", "", 50, "us"},
        {"running frames that allocate (effects spawned at events)", "BM_RunningFrame",
         "allocating_frames_pct", 10, "%"},
        {"heap allocations in an idle frame, steady state", "BM_IdleFrame", "allocs_per_frame", 0, ""},
        {"LoadLevelStage", "BM_LoadLevelStage", "", 1000, "us"},
        {"scene switch to GameMain", "BM_SceneSwitch/GameMain", "", 5000, "us"},
        {"scene switch to ProgressResult", "BM_SceneSwitch/ProgressResult", "", 5000, "us"},
        {"scene switch to StarRoulette", "BM_SceneSwitch/StarRoulette", "", 5000, "us"},
        {"scene switch to ItemCollection", "BM_SceneSwitch/ItemCollection", "", 5000, "us"},
        {"key-value store set", "BM_StoreSet", "", 200, "us"},
        {"loading the language table", "BM_LanguageLoad", "", 1000, "us"},
        {"levels solve, all eleven stages", "BM_LevelsSolveAll", "", 200000, "us"},
        {"frames per second, largest stage mid-run, GL, 540 x 960", "BM_Draw/Stage/gl/540x960", "fps", 120,
         "fps", true},
        {"frames per second, largest stage mid-run, software, 540 x 960", "BM_Draw/Stage/software/540x960",
         "fps", 120, "fps", true},
        {"frames per second, collection screen, GL, 540 x 960", "BM_Draw/Collection/gl/540x960", "fps", 120,
         "fps", true},
        {"frames per second, collection screen, software, 540 x 960", "BM_Draw/Collection/software/540x960",
         "fps", 120, "fps", true},
    };
    return budgets;
}

// Figures reported beside the budgets, without one of their own.
struct Figure {
    std::string label;
    std::string benchmark;
    std::string counter; // empty: the time per iteration (microseconds, times `scale`)
    std::string unit;
    double scale = 1;
};

const std::vector<Figure>& Figures() {
    static const std::vector<Figure> figures = [] {
        std::vector<Figure> f;
        for (int n = 1; n <= bench::Stages(); ++n) {
            f.push_back({"levels solve, stage " + std::to_string(n), "BM_LevelsSolve/" + std::to_string(n),
                         "", "ms", 1e-3});
        }
        f.push_back({"scripted playthrough of every stage", "BM_Playthrough/iterations:1",
                     "game_s_per_wall_s", "game s per wall s"});
        f.push_back({"heap allocations per running frame (mean)", "BM_RunningFrame", "allocs_per_frame", ""});
        f.push_back({"heap allocations per idle frame (mean)", "BM_IdleFrame", "allocs_per_frame", ""});
        for (const char* scene : {"Stage", "Collection"}) {
            for (const char* path : {"gl", "software"}) {
                for (const char* size : {"540x960", "1080x1920"}) {
                    std::string name = std::string("BM_Draw/") + scene + "/" + path + "/" + size;
                    std::string what =
                        std::string(scene) == "Stage" ? "largest stage mid-run" : "collection screen";
                    std::string shown = std::string(size) == "540x960" ? "540 x 960" : "1080 x 1920";
                    std::string label = "frame time, " + what + ", " +
                                        (std::string(path) == "gl" ? "GL" : "software") + ", " + shown;
                    f.push_back({label, name, "", "ms", 1e-3});
                    if (std::string(size) == "1080x1920") {
                        f.push_back({"frames per second, " + what + ", " +
                                         (std::string(path) == "gl" ? "GL" : "software") + ", 1080 x 1920",
                                     name, "fps", "fps"});
                    }
                }
            }
        }
        return f;
    }();
    return figures;
}

double Value(const Result& r, const Budget& b, bool& found) {
    if (b.counter.empty()) {
        found = true;
        return r.microseconds;
    }
    auto it = r.counters.find(b.counter);
    found = it != r.counters.end();
    return found ? it->second : 0;
}

bool Within(const Budget& b, double v) {
    return b.atLeast ? v >= b.limit : v <= b.limit;
}

} // namespace

std::string BudgetTable(const std::map<std::string, Result>& results) {
    std::string out = "\n| measure | result | budget | |\n|---|---|---|---|\n";
    char line[512];
    for (const Budget& b : Budgets()) {
        auto it = results.find(b.benchmark);
        if (it == results.end()) {
            continue;
        }
        bool found = false;
        double v = Value(it->second, b, found);
        if (!found) {
            continue;
        }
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
            v = c->second;
        }
        std::snprintf(line, sizeof line, "| %s | %.2f %s | — | |\n", f.label.c_str(), v, f.unit.c_str());
        out += line;
    }
    return out;
}

bool AllWithinBudget(const std::map<std::string, Result>& results) {
    for (const Budget& b : Budgets()) {
        auto it = results.find(b.benchmark);
        bool found = false;
        if (it != results.end() && !Within(b, Value(it->second, b, found)) && found) {
            return false;
        }
    }
    return true;
}

} // namespace bench
