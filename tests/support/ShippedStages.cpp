/*
 * Resolves a stage number to its file under the default resource root and loads it. The root stays
 * changed afterwards, and a number without a path returns before `errors` is touched.
 */
#include "tests/support/ShippedStages.h"

#include "engine/platform/Resources.h"

namespace test_support {

std::optional<content::stages::StageDef> ShippedStage(int n,
                                                      std::vector<content::stages::StageError>* errors) {
    engine::Resources::SetRoot(engine::Resources::DefaultRoot());
    auto path = content::stages::StageFilePath(n);
    if (!path) {
        return std::nullopt;
    }
    std::vector<content::stages::StageError> local;
    return content::stages::LoadStageFile(*path, errors != nullptr ? *errors : local);
}

} // namespace test_support
