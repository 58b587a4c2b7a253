// The analytics manager: process-wide instance, survives scene switches.
#include "game/services/GAManagerScript.h"

#include "engine/core/World.h"
#include "engine/platform/Services.h"

GAManagerScript* GAManagerScript::instance = nullptr;

void GAManagerScript::Awake() {
    instance = this;
    gameObject().world().DontDestroyOnLoad(&gameObject());
    Init();
}

void GAManagerScript::OnDestroy() {
    // The object ends with the process; a destroyed one must not be reached through the static.
    if (instance == this) {
        instance = nullptr;
    }
}

void GAManagerScript::Init() {
    engine::Services::Analytics().Initialize();
}

void GAManagerScript::GACompleteEventSend(const std::string& eventName) {
    engine::Services::Analytics().AddProgressionEvent(engine::ProgressionStatus::Complete, eventName);
}
