// The testers' switch: a build (FIRELANE_DEBUG_PANEL) or a command-line option that turns DebugFlg on.
//
// Process-wide, off by default. The front end sets it before the game starts (`--debug-panel`); the
// collection screen applies it to the game state's DebugFlg when it starts, so the debug entry shows.
// Resetting the process state leaves it as it is: it is a setting of the run, not game state.
#pragma once

namespace Travane {

class DebugPanelSetting {
public:
    DebugPanelSetting() = delete;
    static bool Enabled();
    static void SetEnabled(bool enabled);
};

} // namespace Travane
