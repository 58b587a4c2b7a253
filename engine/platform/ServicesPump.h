// Brings the platform services into the frame loop: ad events that arrived since the last frame are
// delivered, and reminders that fell due move to the shown list, at the start of every frame.
#pragma once

#include "engine/core/World.h"

namespace engine {

class ServicesPump : public Subsystem {
public:
    explicit ServicesPump(World& /*world*/) {}
    void BeginFrame() override;
};

} // namespace engine
