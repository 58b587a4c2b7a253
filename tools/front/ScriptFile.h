// Scenario scripts given to the window's commands (`play --script`, `shot --script`).
#pragma once

#include <string>

#include "tools/cli/SimScript.h"

namespace firelane::front {

// Parses `text` as a scenario script; on a malformed one prints "NAME:LINE: what" to stderr.
bool ParseScript(const std::string& text, const std::string& name, SimScript& out);
// Reads (at most the scenario size limit) and parses a script file; prints "COMMAND: why" or
// "FILE:LINE: what" to stderr when it cannot.
bool LoadScript(const std::string& file, const std::string& command, SimScript& out);

} // namespace firelane::front
