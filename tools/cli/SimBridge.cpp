// The scenario runner's view of services, UI and camera.
#include "tools/cli/SimBridge.h"

#include "engine/core/World.h"
#include "engine/platform/Services.h"
#include "engine/platform/System.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/RectTransform.h"

namespace firelane {

using nlohmann::json;

namespace {

// Gives scripted runs access to a live world in two directions. Outward, it copies service state
// and the object list into snapshot JSON under keys of its own, leaving the other keys in place.
// Inward, it turns a world point, an object name or a bound method into the screen position where
// pointer input should land. The three position lookups share one contract: on success they fill
// the screen argument and return true; on failure they leave it untouched, put a readable reason
// in the error argument and return false.
template <class T> json ListToJson(const std::vector<T>& list) {
    json out = json::array();
    for (const T& item : list) {
        out.push_back(engine::ToJson(item));
    }
    return out;
}

// Climbs the parent chain and puts each ancestor's name in front, so a Play button under Menu
// under Canvas gives "Canvas/Menu/Play". An object without a parent gives just its own name.
std::string PathOf(const engine::GameObject& o) {
    std::string path = o.Name();
    for (const engine::Transform* p = o.transform().Parent(); p != nullptr; p = p->Parent()) {
        path.insert(0, p->gameObject().Name() + "/");
    }
    return path;
}

// The object's own name is tried first, then the bindings of its EventTrigger, then those of its
// Button. An object that matches in several ways is still a single match for the caller.
bool MatchesTarget(const engine::GameObject& o, const std::string& target) {
    if (o.Name() == target) {
        return true;
    }
    if (auto* t = o.GetComponent<engine::EventTrigger>(); t != nullptr && t->HasBinding(target)) {
        return true;
    }
    auto* b = o.GetComponent<engine::Button>();
    return b != nullptr && b->HasBinding(target);
}

} // namespace

void SimAddServices(json& snapshot) {
    json analytics = json::array();
    for (const engine::ProgressionEvent& e : engine::Services::Analytics().Events()) {
        // Both inner lists are pairs that start with a string, so nlohmann::json builds an object
        // from them and not a nested array.
        analytics.push_back({{"name", e.name}, {"status", std::string(engine::ToString(e.status))}});
    }
    snapshot["analytics"] = std::move(analytics);
    const engine::NotificationService& n = engine::Services::Notifications();
    snapshot["notifications"] = {{"channels", ListToJson(n.Channels())},
                                 {"pending", ListToJson(n.Pending())},
                                 {"shown", ListToJson(n.Shown())}};
    snapshot["opened_uris"] = engine::System::OpenedURIs();
}

bool SimWorldToScreen(engine::World& world, engine::Vec3 point, engine::Vec2& screen, std::string& error) {
    const engine::Camera* camera = engine::Camera::Main(world);
    if (camera == nullptr) {
        error = "no main camera in scene \"" + world.SceneName() + "\"";
        return false;
    }
    engine::Vec3 p = camera->WorldToScreenPoint(point);
    const engine::Screen& s = world.screen();
    // A depth of zero or less is refused even when x and y fall within the screen. The edges count
    // as on screen: at a width of 800, x = 800 passes and x = 801 fails.
    if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x > static_cast<float>(s.width) ||
        p.y > static_cast<float>(s.height)) {
        error =
            "world point (" + std::to_string(point.x) + ", " + std::to_string(point.y) + ") is off screen";
        return false;
    }
    screen = {p.x, p.y};
    return true;
}

// Keeps two lists: every live match, and those matches the event system reports as shown. Success
// needs exactly one shown match, so hidden duplicates do no harm. The full list serves to explain
// a failure.
bool SimFindPressTarget(engine::World& world, const std::string& target, engine::Vec2& screen,
                        std::string& error) {
    engine::EventSystem& events = engine::EventSystem::Of(world);
    std::vector<engine::GameObject*> found;
    std::vector<engine::GameObject*> shown;
    for (engine::GameObject* o : world.AllObjects()) {
        if (o->IsDestroyed() || !MatchesTarget(*o, target)) {
            continue;
        }
        found.push_back(o);
        if (events.IsShown(*o)) {
            shown.push_back(o);
        }
    }
    if (shown.size() == 1) {
        // Relies on IsShown being true only for objects that have a RectTransform.
        auto* rect = shown.front()->GetComponent<engine::RectTransform>();
        screen = rect->ScreenCenter();
        return true;
    }
    if (found.empty()) {
        error = "nothing named or bound \"" + target + "\"";
    } else if (shown.empty()) {
        error = "\"" + target + "\" is not shown:";
        for (engine::GameObject* o : found) {
            // The order matters: once the inactive and non-UI cases are ruled out, the object is
            // known to have a RectTransform, which the lookup below uses. If nothing lies at its
            // centre, the general wording stays.
            std::string why = !o->ActiveInHierarchy()                               ? "inactive"
                              : o->GetComponent<engine::RectTransform>() == nullptr ? "not a UI object"
                                                                                    : "covered or off screen";
            if (why == "covered or off screen") {
                auto* rect = o->GetComponent<engine::RectTransform>();
                if (engine::GameObject* top = events.TopmostAt(rect->ScreenCenter())) {
                    why = "covered by " + PathOf(*top);
                }
            }
            error += " " + PathOf(*o) + " (" + why + ")";
        }
    } else {
        // Several shown matches are refused, not settled by picking the first, and their paths let
        // the script's writer find a more specific name or binding.
        error = "more than one shown object is named or bound \"" + target + "\":";
        for (engine::GameObject* o : shown) {
            error += " " + PathOf(*o);
        }
    }
    return false;
}

// Does no check for covering or screen bounds, unlike SimFindPressTarget. A name that isn't found
// and an object without a RectTransform give the same error.
bool SimObjectScreenCenter(engine::World& world, const std::string& name, engine::Vec2& screen,
                           std::string& error) {
    engine::GameObject* o = world.Find(name);
    auto* rect = o != nullptr ? o->GetComponent<engine::RectTransform>() : nullptr;
    if (rect == nullptr) {
        error = "no active UI object named \"" + name + "\"";
        return false;
    }
    screen = rect->ScreenCenter();
    return true;
}

void SimAddObjects(engine::World& world, json& snapshot) {
    json objects = json::array();
    for (engine::GameObject* o : world.AllObjects()) {
        std::string parentPath;
        // An object at the root keeps an empty parent string; otherwise the full path tells apart
        // parents that share a name.
        if (const engine::Transform* p = o->transform().Parent()) {
            parentPath = PathOf(p->gameObject());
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
