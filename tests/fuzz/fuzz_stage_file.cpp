// Fuzz target: a stage file of any bytes is parsed and validated or refused with a reason; it never
// crashes and never allocates for absurd sizes.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "content/stages/StageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<content::stages::StageError> errors;
    auto stage = content::stages::ParseStage(text, "fuzz.json", errors);
    if (!stage && errors.empty()) {
        __builtin_trap(); // a refusal always says why
    }
    if (stage) {
        (void)content::stages::ValidateStage(*stage);
    }
    return 0;
}
