// The "ads failed" panel: quit the app, or close the panel.
#include "game/services/OnAdFailedScript.h"

#include "engine/core/World.h"
#include "engine/platform/System.h"
#include "game/services/AdMobControllerScript.h"

void OnAdFailedScript::Awake() {
    RegisterMethod("AppQuitEvent", [this] { AppQuitEvent(); });
    RegisterMethod("AdsReloadEvent", [this] { AdsReloadEvent(nullptr); });
}

void OnAdFailedScript::AppQuitEvent() {
    engine::System::Quit();
}

void OnAdFailedScript::AdsReloadEvent(engine::GameObject* /*button*/) {
    engine::World& world = gameObject().world();
    // The controller is looked up, but reloading stays with it: it retries failed loads by itself.
    (void)Travane::AdMobControllerScript::Find(world);
    world.Destroy(&gameObject());
}
