// Parser of scenario scripts for `firelane sim`: one command per line, `#` comments, quoted strings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace firelane {

// Nesting of a JSON value a script compares with; deeper values are refused before they are built.
constexpr int kMaxValueNesting = 16;

struct SimCommand {
    int line = 0;
    std::string name;
    std::vector<std::string> args;
};

struct SimScript {
    std::vector<SimCommand> commands;
};

struct SimParseError {
    int line = 0;
    std::string message;
};

// Splits a line into words; double-quoted words may hold spaces and \" \\ \n escapes.
// Returns nullopt (with a reason) on an unterminated quote.
std::optional<std::vector<std::string>> SplitWords(std::string_view line, std::string& error);

// Parses and validates a whole script (command names, argument counts and kinds, pre-boot
// commands only before `boot`). On failure returns nullopt and fills `error`.
std::optional<SimScript> ParseSimScript(std::string_view text, SimParseError& error);

// Comparison operators of `expect` and `until expr`.
bool IsComparisonOperator(std::string_view op);

} // namespace firelane
