// Sends the game's progression events ("Start", "Clear", "Failed") to the analytics service.
#pragma once

#include <string>

#include "engine/core/Object.h"

class GAManagerScript : public engine::Behaviour {
    ENGINE_COMPONENT(GAManagerScript)
public:
    // The most recently created manager; none until one wakes.
    static GAManagerScript* instance;

    void Awake() override;
    void OnDestroy() override;
    // Initialises the analytics service.
    void Init();
    // One progression event with the completed-step status.
    void GACompleteEventSend(const std::string& eventName);

    static void ResetStatics() { instance = nullptr; }
};
