// Fuzz target: the text table's CSV reader takes any bytes in either column.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "game/state/LanguageScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Short lines are logged; the log keeps every line, so it is emptied after each input.
    engine::log::SetEcho(false);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int column : {0, 1}) {
        auto rows = Travane::LanguageScript::ParseCsv(text, column);
        if (rows.size() > size + 1) {
            __builtin_trap(); // never more rows than lines
        }
    }
    engine::log::Clear();
    return 0;
}
