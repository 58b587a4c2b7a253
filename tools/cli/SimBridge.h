// What the scenario runner needs of the services, the UI and the camera, kept apart from the
// command loop so each side can change on its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace engine {
class World;
}

namespace firelane {

// Adds analytics, notifications and opened_uris to a snapshot.
void SimAddServices(nlohmann::json& snapshot);

// Screen point of a world point through the main camera.
bool SimWorldToScreen(engine::World& world, engine::Vec3 point, engine::Vec2& screen, std::string& error);
// Screen centre of the one shown, uncovered UI object named `target` or bound to `Class.Method`.
bool SimFindPressTarget(engine::World& world, const std::string& target, engine::Vec2& screen,
                        std::string& error);
// Screen centre of a UI object by name (shown or not).
bool SimObjectScreenCenter(engine::World& world, const std::string& name, engine::Vec2& screen,
                           std::string& error);
// Adds every object to a snapshot ("objects").
void SimAddObjects(engine::World& world, nlohmann::json& snapshot);

} // namespace firelane
