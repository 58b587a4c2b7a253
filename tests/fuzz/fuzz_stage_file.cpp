// Fuzz target: a stage file of any bytes is parsed and validated or refused with a reason; it never
// crashes, never allocates for absurd sizes, and its messages are short and valid UTF-8 whatever the
// file quotes (they go to the log and into the sim's JSON output). A stage that passes the checks is also
// built into a scene and driven through the level model, the way the game and `firelane levels` take it.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "content/stages/StageBuilder.h"
#include "content/stages/StageFile.h"
#include "content/stages/StageModel.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::log::SetEcho(false);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<content::stages::StageError> errors;
    auto stage = content::stages::ParseStage(text, "fuzz.json", errors);
    if (!stage && errors.empty()) {
        __builtin_trap(); // a refusal always says why
    }
    for (const content::stages::StageError& e : errors) {
        if (e.message.size() > 320 || !engine::text::IsValidUtf8(e.ToString())) {
            __builtin_trap();
        }
    }
    if (stage && content::stages::ValidateStage(*stage).empty()) {
        engine::World& world = engine::World::Reset();
        if (content::stages::BuildStage(world, *stage, 1) == nullptr) {
            __builtin_trap(); // a valid stage always builds
        }
        world.RunFrame(1.0f / 60.0f);
        (void)content::stages::SimulateRun(*stage, {}, 10.0f);
        if (content::stages::SearchSpaceOf(*stage) <= 256) {
            (void)content::stages::SolveStage(*stage);
        }
        engine::World::Reset();
    }
    engine::log::Clear();
    return 0;
}
