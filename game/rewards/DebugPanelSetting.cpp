// The testers' switch that turns DebugFlg on.
#include "game/rewards/DebugPanelSetting.h"

namespace Travane {

namespace {
#ifdef FIRELANE_DEBUG_PANEL
bool g_enabled = true;
#else
bool g_enabled = false;
#endif
} // namespace

bool DebugPanelSetting::Enabled() {
    return g_enabled;
}

void DebugPanelSetting::SetEnabled(bool enabled) {
    g_enabled = enabled;
}

} // namespace Travane
