// The inert event path.
#include "game/services/FirebaseControllerScript.h"

void FirebaseControllerScript::FirebaseEventSend(const std::string& /*parameterName*/, int /*num*/,
                                                 const std::string& /*eventName*/) {}
