// Scenario script parsing and validation.
#include "tools/cli/SimScript.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "content/stages/StageFile.h"
#include "engine/core/Text.h"
#include "game/services/AdsSnapshot.h"

namespace firelane {

namespace {

// A decimal number within lo..hi (so finite: "inf" and "nan" read as numbers but fall outside).
// Read as std::from_chars reads it (which has no double overload in every standard library): no
// leading space or plus sign, no hexadecimal, the whole text.
bool NumberIn(const std::string& s, double lo, double hi) {
    // strtod would itself accept leading spaces, a plus sign and hexadecimal, so these are turned
    // away before it runs. Exponents remain allowed: "1e3" reads as 1000.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0])) != 0 || s[0] == '+' ||
        s.find_first_of("xX") != std::string::npos) {
        return false;
    }
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The end pointer must reach the end of the text, so "12s" fails because reading stops at the
    // s. A value too large for a double, such as "1e999", comes back as infinity and fails the
    // upper bound.
    return end == s.c_str() + s.size() && v >= lo && v <= hi;
}

// from_chars stops at the first character that doesn't fit, so "7.0" and "7 " fail the end check,
// and a number too long for long long fails through ec. A minus sign is read, a plus sign isn't.
bool IntegerIn(const std::string& s, long long lo, long long hi) {
    long long v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && ptr == s.data() + s.size() && v >= lo && v <= hi;
}

// Places in the world (cells are one unit; a stage is at most 64 cells a side) and on the screen.
constexpr double kMaxWorld = 10000;
constexpr double kMaxScreen = 100000;
// Clocks from 1970 to the last second of the year 9999: far from where adding days or years to one
// could overflow.
constexpr long long kMaxClock = 253402300799;

// One row of the command table. The argument limits are inclusive and don't count the command name
// itself. preBoot marks settings that may appear before the app is started.
struct Rule {
    const char* name;
    size_t minArgs;
    size_t maxArgs;
    bool preBoot;
};

// A new command needs a row here, plus a branch in CheckArgs if its arguments have a fixed form;
// without a branch they pass unchecked, as for scene, press and type. The minimum must cover every
// argument CheckArgs reads unconditionally. The range for until comes from its shortest form,
// "mode NAME", and its longest, "expr PATH OP VALUE within S".
constexpr Rule kRules[] = {
    {"store-int", 2, 2, true}, {"store-str", 2, 2, true},   {"lang", 1, 1, true},
    {"seed", 1, 1, true},      {"clock", 1, 1, true},       {"online", 1, 1, true},
    {"fps", 1, 1, true},       {"scene", 1, 1, true},       {"boot", 0, 0, false},
    {"restart", 0, 0, false},  {"frames", 1, 1, false},     {"seconds", 1, 1, false},
    {"until", 2, 6, false},    {"pointer", 3, 3, false},    {"tap", 2, 2, false},
    {"press", 1, 1, false},    {"drag-piece", 3, 3, false}, {"swipe", 3, 4, false},
    {"pause", 0, 0, false},    {"resume", 0, 0, false},     {"advance-clock", 1, 1, false},
    {"dump", 0, 1, false},     {"expect", 3, 3, false},     {"ads", 1, 12, false},
    {"type", 1, 1, false},     {"hold", 3, 3, false},       {"time-frames", 1, 1, false},
};

// Settings that may also change while the app runs.
bool AlsoAfterBoot(std::string_view name) {
    return name == "online";
}

// Returns a pointer into the constant table, so it stays valid for the whole run; null means the
// command is unknown.
const Rule* FindRule(std::string_view name) {
    for (const Rule& r : kRules) {
        if (name == r.name) {
            return &r;
        }
    }
    return nullptr;
}

// Checks the kinds of a command's arguments; returns an empty string when they are fine.
std::string CheckArgs(const SimCommand& c) {
    // Arguments are indexed without a bounds check here, so the count must already have been
    // compared with the command's rule, as ParseSimScript does.
    const auto& a = c.args;
    // Yields an empty string when ok is true. The index counts from 0 but the message counts from
    // 1, so a bad value for store-int, at index 1, is reported as argument 2.
    auto need = [&](size_t i, bool ok, const char* what) -> std::string {
        return ok ? ""
                  : "argument " + std::to_string(i + 1) + " of " + c.name + " must be " + what + ", got \"" +
                        engine::text::ShortQuote(a[i], 40) + "\"";
    };
    auto world = [&](size_t i) {
        return need(i, NumberIn(a[i], -kMaxWorld, kMaxWorld), "a world coordinate from -10000 to 10000");
    };
    // Keeps the earlier of two errors. Both operands are evaluated before the call, so this
    // doesn't short-circuit: every argument they index must exist.
    auto either = [](const std::string& first, const std::string& second) {
        return first.empty() ? second : first;
    };
    // Bounds the nesting while the script is being checked, before the value is put to use. The 16
    // in the message is written out and has to be kept in step with kMaxValueNesting.
    auto value = [&](size_t i) {
        return need(i, !engine::text::JsonNestingBeyond(a[i], kMaxValueNesting),
                    "a value nested at most 16 levels deep");
    };
    std::string e;
    // Only the value is checked; the key may be any word.
    if (c.name == "store-int") {
        e = need(1, IntegerIn(a[1], INT32_MIN, INT32_MAX), "an integer from -2147483648 to 2147483647");
    } else if (c.name == "lang") {
        e = need(0, a[0] == "ja" || a[0] == "en", "ja or en");
    } else if (c.name == "seed") {
        e = need(0, IntegerIn(a[0], 0, UINT32_MAX), "an integer from 0 to 4294967295");
    } else if (c.name == "clock") {
        e = need(0, IntegerIn(a[0], 0, kMaxClock),
                 "seconds since 1970 from 0 to 253402300799 (the end of the year 9999)");
    } else if (c.name == "online") {
        e = need(0, a[0] == "yes" || a[0] == "no", "yes or no");
    } else if (c.name == "fps") {
        e = need(0, NumberIn(a[0], 1, 1000), "a rate from 1 to 1000");
    } else if (c.name == "frames") {
        e = need(0, IntegerIn(a[0], 0, 10000000), "a frame count from 0 to 10000000");
    } else if (c.name == "time-frames") {
        // One batch that no signal interrupts: kept to minutes at most.
        e = need(0, IntegerIn(a[0], 1, 100000), "a frame count from 1 to 100000");
    } else if (c.name == "seconds" || c.name == "advance-clock") {
        e = need(0, NumberIn(a[0], 0, 1e7), "a number of seconds from 0 to 10000000");
    } else if (c.name == "pointer") {
        if (a[0] != "down" && a[0] != "move" && a[0] != "up") {
            e = need(0, false, "down, move or up");
        }
        // An error about the pointer kind, if there is one, is already in e and takes precedence
        // over the positions.
        for (size_t i : {1, 2}) {
            e = either(e, need(i, NumberIn(a[i], -kMaxScreen, kMaxScreen),
                               "a screen position in pixels from -100000 to 100000"));
        }
    } else if (c.name == "tap") {
        e = either(world(0), world(1));
    } else if (c.name == "hold") {
        e = either(either(world(0), world(1)),
                   need(2, NumberIn(a[2], 0, 60), "a number of seconds from 0 to 60"));
    } else if (c.name == "drag-piece") {
        // The upper bound follows kMaxStageArrow, but the range in the message is fixed text, so
        // both need changing together.
        e = either(need(0, IntegerIn(a[0], 0, content::stages::kMaxStageArrow - 1),
                        "a piece button number from 0 to 3"),
                   either(world(1), world(2)));
    } else if (c.name == "swipe") {
        e = either(world(0), world(1));
        // Each check runs only while no error has been found. The hold time is optional, so the
        // size test must come before a[3] is read.
        if (e.empty() && a[2] != "UP" && a[2] != "DOWN" && a[2] != "LEFT" && a[2] != "RIGHT") {
            e = need(2, false, "UP, DOWN, LEFT or RIGHT");
        } else if (e.empty() && a.size() == 4) {
            e = need(3, NumberIn(a[3], 0, 60), "a hold time from 0 to 60 seconds");
        }
    } else if (c.name == "ads") {
        game::CheckSimAdsCommand(a, e);
    } else if (c.name == "dump") {
        if (a.size() == 1 && a[0] != "objects") {
            e = "dump takes nothing or \"objects\"";
        }
    } else if (c.name == "expect") {
        if (!IsComparisonOperator(a[1])) {
            e = "unknown operator \"" + engine::text::ShortQuote(a[1], 40) + "\"";
        } else {
            e = value(2);
        }
    } else if (c.name == "until") {
        // until mode|scene|playermode NAME [within S] | until expr PATH OP VALUE [within S]
        size_t condArgs = 0;
        // condArgs counts the words of the condition including its kind, which makes it the index
        // where "within" must stand if a time limit follows.
        if (a[0] == "mode" || a[0] == "scene" || a[0] == "playermode") {
            condArgs = 2;
        } else if (a[0] == "expr") {
            condArgs = 4;
            // The rule table lets until through with two arguments, so the size is tested before
            // the operator and value are read.
            if (a.size() < 4 || !IsComparisonOperator(a[2])) {
                return "until expr needs PATH OP VALUE";
            }
            if (std::string bad = value(3); !bad.empty()) {
                return bad;
            }
        } else {
            return "unknown until condition \"" + engine::text::ShortQuote(a[0], 40) + "\"";
        }
        if (a.size() == condArgs) {
            return "";
        }
        // For "until expr store.CoinCount >= 5 within 10" there are six arguments and condArgs is
        // 4, so a[4] must be "within" and a[5] is the limit, 10. The size test comes first so that
        // a[condArgs] is read only when it exists.
        if (a.size() != condArgs + 2 || a[condArgs] != "within") {
            return "until takes an optional \"within SECONDS\" after its condition";
        }
        return need(condArgs + 1, NumberIn(a[condArgs + 1], 0, 1e6),
                    "a time limit from 0 to 1000000 seconds");
    }
    return e;
}

} // namespace

bool IsComparisonOperator(std::string_view op) {
    // The set holds views of string literals, which live as long as the program. Both expect and
    // until expr are checked against it, so an operator added here must also be handled by
    // Compare.
    static const std::set<std::string_view> ops = {"==", "!=", "<", "<=", ">", ">=", "contains"};
    return ops.count(op) != 0;
}

// Splits on spaces and tabs. A # starts a comment only where a word would begin, so "a#b" stays
// one word while "a #b" gives just "a". Blank and comment lines give an empty list, which is not
// an error.
std::optional<std::vector<std::string>> SplitWords(std::string_view line, std::string& error) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        if (i >= line.size() || line[i] == '#') {
            break;
        }
        std::string word;
        // The closing quote ends the word at once, so "a"b gives two words, and "" gives one empty
        // word. A quote in the middle of an unquoted word is an ordinary character.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char ch = line[i++];
                if (ch == '"') {
                    closed = true;
                    break;
                }
                // A backslash followed by n becomes a newline; before any other character it drops
                // out and that character is kept, which is how a quote or a backslash gets into a
                // quoted word.
                if (ch == '\\' && i < line.size()) {
                    char esc = line[i++];
                    word += esc == 'n' ? '\n' : esc;
                } else {
                    word += ch;
                }
            }
            if (!closed) {
                error = "unterminated quoted string";
                return std::nullopt;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                word += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

// Stops at the first bad line and returns no script at all, so a mistake near the end is found
// before a caller has any commands to run. Order rules are checked by line order, with booted
// recording whether boot has been passed.
std::optional<SimScript> ParseSimScript(std::string_view text, SimParseError& error) {
    SimScript script;
    bool booted = false;
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
        ++lineNo;
        // SplitWords doesn't treat a carriage return as a separator, so with Windows line endings
        // it would stick to the last word and "boot" would be unknown.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        std::string splitError;
        auto words = SplitWords(line, splitError);
        if (!words) {
            error = {lineNo, splitError};
            return std::nullopt;
        }
        if (words->empty()) {
            continue;
        }
        SimCommand cmd{lineNo, (*words)[0], {words->begin() + 1, words->end()}};
        const Rule* rule = FindRule(cmd.name);
        if (rule == nullptr) {
            error = {lineNo, "unknown command \"" + engine::text::ShortQuote(cmd.name, 40) + "\""};
            return std::nullopt;
        }
        if (cmd.args.size() < rule->minArgs || cmd.args.size() > rule->maxArgs) {
            error = {lineNo,
                     cmd.name + " takes " + std::to_string(rule->minArgs) +
                         (rule->minArgs == rule->maxArgs ? "" : " to " + std::to_string(rule->maxArgs)) +
                         " arguments, got " + std::to_string(cmd.args.size())};
            return std::nullopt;
        }
        if (rule->preBoot && booted && !AlsoAfterBoot(cmd.name)) {
            error = {lineNo, cmd.name + " must come before boot"};
            return std::nullopt;
        }
        // boot has preBoot false in the table, so it is exempted by name; otherwise no script
        // could ever start the app. restart is not exempt and needs an earlier boot.
        bool needsApp = !rule->preBoot && cmd.name != "boot";
        if (needsApp && !booted) {
            error = {lineNo, cmd.name + " needs a running app: put boot first"};
            return std::nullopt;
        }
        if (std::string e = CheckArgs(cmd); !e.empty()) {
            // Messages quote the script's words, which may be anything: kept short and valid UTF-8.
            error = {lineNo, engine::text::ShortQuote(e, 300)};
            return std::nullopt;
        }
        if (cmd.name == "boot") {
            // A second boot passes both order checks above, so the repeat has to be caught here.
            if (booted) {
                error = {lineNo, "boot given twice (use restart)"};
                return std::nullopt;
            }
            booted = true;
        }
        script.commands.push_back(std::move(cmd));
    }
    // Text without any commands gives an empty script, and one made up only of settings is
    // accepted too: boot is required only by the commands that need the app.
    return script;
}

} // namespace firelane
