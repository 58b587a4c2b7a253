// The benchmark binary's entry: runs every suite, then prints the budget table and writes it to
// docs/performance.md (when --write-doc is given).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/Budgets.h"

namespace {

// Keeps each run's real time per iteration (in microseconds) and its counters, and prints as usual.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) {
                continue;
            }
            bench::Result& out = results[r.benchmark_name()];
            out.microseconds = r.GetAdjustedRealTime() * MicrosecondsPer(r.time_unit);
            for (const auto& [name, counter] : r.counters) {
                out.counters[name] = counter.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, bench::Result> results;

private:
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
    std::fputs(table.c_str(), stdout);
    if (!doc.empty()) {
        std::ofstream out(doc, std::ios::app);
        out << table;
    }
    return bench::AllWithinBudget(reporter.results) ? 0 : 1;
}
