// The performance budgets the benchmarks are held to, and the table that compares results with them.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace bench {

struct Result {
    double microseconds = 0; // real time per iteration
    std::map<std::string, double> counters;
    std::string error; // set when the benchmark could not measure what it says
};

// A markdown table: measure, result, budget, verdict; one row per budget whose benchmark ran, one per
// benchmark that failed, then the figures without a budget.
std::string BudgetTable(const std::map<std::string, Result>& results);
// How cost grows with the stage: one row for the largest shipped stage and one per generated size.
std::string GrowthTable(const std::map<std::string, Result>& results, const std::vector<int>& sizes);
// False when a budget is missed or a benchmark could not measure.
bool AllWithinBudget(const std::map<std::string, Result>& results);

} // namespace bench
