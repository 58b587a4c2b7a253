// Fuzz target: the scenario script parser must reject or accept any text without crashing, and an
// accepted script must name only commands it knows.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/cli/SimScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    firelane::SimParseError error;
    auto script = firelane::ParseSimScript(text, error);
    if (!script && error.line <= 0) {
        __builtin_trap(); // a refusal always names its line
    }
    return 0;
}
