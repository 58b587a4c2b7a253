// Process-wide state of the platform services back to first use.
#include "game/SnapshotParts.h"

namespace game {
void ResetServiceStatics() {}
} // namespace game
