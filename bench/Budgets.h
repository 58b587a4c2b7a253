// The performance budgets the benchmarks are held to, and the table that compares results with them.
#pragma once

#include <map>
#include <string>

namespace bench {

struct Result {
    double microseconds = 0; // real time per iteration
    std::map<std::string, double> counters;
};

// A markdown table: measure, result, budget, verdict; one row per budget whose benchmark ran.
std::string BudgetTable(const std::map<std::string, Result>& results);
bool AllWithinBudget(const std::map<std::string, Result>& results);

} // namespace bench
