// The second analytics path: an event-send operation that the game calls but that sends nothing.
#pragma once

#include <string>

class FirebaseControllerScript {
public:
    FirebaseControllerScript() = delete;
    // Kept for the callers' sake; this build ships no second analytics SDK, so nothing is sent.
    static void FirebaseEventSend(const std::string& parameterName, int num, const std::string& eventName);
};
