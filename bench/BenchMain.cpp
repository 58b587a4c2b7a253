// The benchmark binary's entry: runs every suite, then prints the budget table and the growth table and
// appends them to docs/performance.md (when --write-doc=FILE is given); exits 1 when a budget is missed
// or a benchmark could not measure. --write-stage=SIZE prints a generated winding-road stage instead.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/Budgets.h"
#include "bench/StageGenerator.h"

namespace {

// Keeps each run's real time per iteration (in microseconds) and its counters, and prints as usual.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) {
                continue;
            }
            bench::Result& out = results[NameOf(r.benchmark_name())];
            if (r.error_occurred) {
                out.error = r.error_message;
                continue;
            }
            out.microseconds = r.GetAdjustedRealTime() * MicrosecondsPer(r.time_unit);
            for (const auto& [name, counter] : r.counters) {
                out.counters[name] = counter.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, bench::Result> results;

private:
    // The benchmark's name without the "/iterations:N" that a fixed iteration count adds.
    static std::string NameOf(std::string name) {
        if (auto at = name.find("/iterations:"); at != std::string::npos) {
            name.erase(at);
        }
        return name;
    }
    static double MicrosecondsPer(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-3;
        case benchmark::kMicrosecond:
            return 1.0;
        case benchmark::kMillisecond:
            return 1e3;
        case benchmark::kSecond:
            return 1e6;
        }
        return 1.0;
    }
};

} // namespace

int main(int argc, char** argv) {
    std::string doc;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--write-doc=", 0) == 0) {
            doc = a.substr(12);
        } else if (a.rfind("--write-stage=", 0) == 0) {
            // The generated winding-road stage of that side, as a stage file on standard output.
            std::fputs(bench::WindingStageJson(std::atoi(a.c_str() + 14)).c_str(), stdout);
            return 0;
        } else {
            args.push_back(argv[i]);
        }
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::string table = bench::BudgetTable(reporter.results);
    table +=
        "\n### How cost grows with the stage\n" + bench::GrowthTable(reporter.results, bench::GrowthSizes());
    std::fputs(table.c_str(), stdout);
    if (!doc.empty()) {
        std::ofstream out(doc, std::ios::app);
        out << table;
    }
    return bench::AllWithinBudget(reporter.results) ? 0 : 1;
}
