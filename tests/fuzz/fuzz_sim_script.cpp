// Fuzz target: the scenario script parser must reject or accept any text without crashing; a refusal
// names its line in valid UTF-8, and every value an accepted script compares with is built and quoted
// the way a failed `expect` quotes it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Text.h"
#include "tools/cli/Sim.h"
#include "tools/cli/SimScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    firelane::SimParseError error;
    auto script = firelane::ParseSimScript(text, error);
    if (!script) {
        if (error.line <= 0 || !engine::text::IsValidUtf8(error.message)) {
            __builtin_trap(); // a refusal always names its line, readably
        }
        return 0;
    }
    for (const firelane::SimCommand& c : script->commands) {
        const bool compares = c.name == "expect" || (c.name == "until" && c.args[0] == "expr");
        if (compares) {
            const std::string quoted =
                firelane::QuoteJson(firelane::ParseValue(c.args[c.name == "expect" ? 2 : 3]));
            if (!engine::text::IsValidUtf8(quoted)) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
