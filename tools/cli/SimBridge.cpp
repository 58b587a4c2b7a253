// The scenario runner's view of services, UI and camera.
#include "tools/cli/SimBridge.h"

#include "engine/core/World.h"
#include "engine/platform/System.h"

namespace firelane {

using nlohmann::json;

void SimInstallServices(const std::filesystem::path& /*dataDir*/) {}
void SimTickServices(int64_t /*now*/) {}

void SimAddServices(json& snapshot) {
    snapshot["analytics"] = json::array();
    snapshot["notifications"] = {
        {"channels", json::array()}, {"pending", json::array()}, {"shown", json::array()}};
    snapshot["opened_uris"] = engine::System::OpenedURIs();
}

bool SimWorldToScreen(engine::World& /*world*/, engine::Vec3 /*point*/, engine::Vec2& /*screen*/,
                      std::string& error) {
    error = "no main camera";
    return false;
}

bool SimFindPressTarget(engine::World& /*world*/, const std::string& target, engine::Vec2& /*screen*/,
                        std::string& error) {
    error = "nothing named or bound \"" + target + "\"";
    return false;
}

bool SimObjectScreenCenter(engine::World& /*world*/, const std::string& name, engine::Vec2& /*screen*/,
                           std::string& error) {
    error = "no UI object named \"" + name + "\"";
    return false;
}

void SimAddObjects(engine::World& world, json& snapshot) {
    json objects = json::array();
    for (engine::GameObject* o : world.AllObjects()) {
        std::string parentPath;
        for (engine::Transform* p = o->transform().Parent(); p != nullptr; p = p->Parent()) {
            parentPath = p->gameObject().Name() + (parentPath.empty() ? "" : "/" + parentPath);
        }
        engine::Vec3 pos = o->transform().Position();
        json components = json::array();
        for (const auto& c : o->Components()) {
            components.push_back(c->ClassName());
        }
        objects.push_back({{"name", o->Name()},
                           {"tag", o->Tag()},
                           {"active", o->ActiveInHierarchy()},
                           {"parent", parentPath},
                           {"position", {pos.x, pos.y, pos.z}},
                           {"components", components}});
    }
    snapshot["objects"] = std::move(objects);
}

} // namespace firelane
