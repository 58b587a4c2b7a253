// Process-wide state of the platform services back to first use.
#include "game/SnapshotParts.h"

namespace game {
// The ad controller keeps nothing process-wide: its state lives on the "AdMob" object, which goes
// with the world, and the SDK behind it is reset with the engine's services.
void ResetServiceStatics() {}
} // namespace game
