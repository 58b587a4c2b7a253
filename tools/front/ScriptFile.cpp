// Reading and parsing scenario scripts for the window's commands.
#include "tools/front/ScriptFile.h"

#include <iostream>

#include "tools/cli/CliSupport.h"
#include "tools/cli/Sim.h"

namespace firelane::front {

// `out` is assigned only after the whole text has parsed, so a failed call leaves the caller's
// script as it was.
bool ParseScript(const std::string& text, const std::string& name, SimScript& out) {
    SimParseError error;
    auto script = ParseSimScript(text, error);
    if (!script) {
        std::cerr << name << ":" << error.line << ": " << error.message << "\n";
        return false;
    }
    out = std::move(*script);
    return true;
}

bool LoadScript(const std::string& file, const std::string& command, SimScript& out) {
    std::string text, error;
    if (!ReadSmallFile(file, kMaxScriptBytes, text, error)) {
        std::cerr << command << ": " << error << "\n";
        return false;
    }
    // Passes the file's name, not the command's, because a parse error has a line to point at and
    // a read error has none.
    return ParseScript(text, file, out);
}

} // namespace firelane::front
