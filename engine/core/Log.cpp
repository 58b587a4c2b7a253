// Log buffer and optional stderr echo.
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

#include "engine/core/Text.h"

namespace engine::log {
namespace {
std::vector<LogLine>& Buffer() {
    static std::vector<LogLine> lines;
    return lines;
}
bool gEcho = false;
// The game may boot on one thread while the front end prepares its drawing on another.
std::mutex gMutex;
constexpr size_t kMaxKept = 100000; // a runaway writer must not eat the heap

// Lines often carry text from outside (file contents, saved strings, library messages); they are
// kept as valid UTF-8 so whatever shows or serialises them never meets a broken character.
void Write(LogLevel level, std::string_view raw) {
    std::string text = text::ValidUtf8(raw);
    const std::lock_guard lock(gMutex);
    if (gEcho) {
        std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Debug ? "[debug]" : "[error]",
                     static_cast<int>(text.size()), text.data());
    }
    auto& lines = Buffer();
    if (lines.size() >= kMaxKept) {
        lines.erase(lines.begin(), lines.begin() + static_cast<long>(kMaxKept / 2));
    }
    lines.push_back({level, std::move(text)});
}
} // namespace

void Debug(std::string_view text) {
    Write(LogLevel::Debug, text);
}
void Error(std::string_view text) {
    Write(LogLevel::Error, text);
}
std::vector<LogLine> Take() {
    std::vector<LogLine> out;
    const std::lock_guard lock(gMutex);
    out.swap(Buffer());
    return out;
}
const std::vector<LogLine>& Lines() {
    return Buffer();
}
void Clear() {
    const std::lock_guard lock(gMutex);
    Buffer().clear();
}
void SetEcho(bool echo) {
    gEcho = echo;
}

} // namespace engine::log
