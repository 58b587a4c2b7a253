// The stages the game ships, read as the game reads them: from the default resource root.
#pragma once

#include <optional>
#include <vector>

#include "content/stages/StageFile.h"

namespace test_support {

// Stage file N of the shipped resources (the resource root is set to the default one first); nullopt
// when there is no such file or it does not load, with the loader's errors in `errors` if given.
std::optional<content::stages::StageDef>
ShippedStage(int n, std::vector<content::stages::StageError>* errors = nullptr);

} // namespace test_support
