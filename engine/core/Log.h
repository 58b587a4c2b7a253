// The engine's debug and error log: keeps every line for tests and the sim, echoes to stderr in play.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace log {
void Debug(std::string_view text);
void Error(std::string_view text);
// Lines written since the last Take (or Clear); Take empties the buffer. Writing, Take and Clear
// may be called from any thread; Lines only while no other thread writes.
std::vector<LogLine> Take();
const std::vector<LogLine>& Lines();
void Clear();
// Echo every line to stderr as it is written (on in play, off in tests and the sim).
void SetEcho(bool echo);
} // namespace log

} // namespace engine
