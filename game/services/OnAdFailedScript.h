// The "ads failed" panel: quit the app, or close the panel.
#pragma once

#include "engine/core/Object.h"

class OnAdFailedScript : public engine::Behaviour {
    ENGINE_COMPONENT(OnAdFailedScript)

public:
    void Awake() override;

    // Bound to the panel's quit button.
    void AppQuitEvent();
    // Bound to the panel's other button; `button` is the pressed one (not used).
    void AdsReloadEvent(engine::GameObject* button);
};
