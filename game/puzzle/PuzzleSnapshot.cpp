// Puzzle state in the scenario runner's snapshot: the fire engine, the loaded stage and the piece buttons.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/SnapshotParts.h"

#include "game/puzzle/PieceControllerScript.h"
#include "game/puzzle/RoadScript.h"
#include "game/stage/StageControllerScript.h"
#include "game/state/GlobalDataScript.h"
#include "game/vehicle/Coin2dControlScript.h"
#include "game/vehicle/CoinControllerScript.h"
#include "game/vehicle/DestinationScript.h"
#include "game/vehicle/PlayerScript.h"
#include "game/vehicle/Star2dControlScript.h"
#include "game/vehicle/StarControllerScript.h"

namespace game {

using nlohmann::json;

namespace {

bool Alive(const engine::GameObject& o) {
    return !o.IsDestroyed();
}

// Any mode other than SATRT reads as NO_START; the text keeps the enumerator's own spelling, so a
// scenario has to compare with "SATRT".
const char* PlayerModeName(PlayerScript::E_PLAYER_MODE mode) {
    return mode == PlayerScript::E_PLAYER_MODE::SATRT ? "SATRT" : "NO_START";
}

// Describes the first live object that carries a PlayerScript and stops there; with none in the
// world the result is JSON null, not an empty object.
json PlayerJson(engine::World& world) {
    for (engine::GameObject* o : world.AllObjects()) {
        auto* player = o->GetComponent<PlayerScript>();
        if (player == nullptr || !Alive(*o)) {
            continue;
        }
        engine::Vec3 p = o->transform().Position();
        auto* body = o->GetComponent<engine::Rigidbody>();
        // Which skin's model drives: the material of its body, named after the skin.
        std::string look;
        if (engine::Transform* b = o->transform().Find("Body")) {
            // Reads SharedMaterial, because asking a renderer for its own Material() makes an
            // instance and changes the name, as RoadScript::Start relies on. A snapshot must leave
            // the scene as it found it. Without a body, renderer or material the look stays "".
            if (auto* r = b->gameObject().GetComponent<engine::MeshRenderer>();
                r != nullptr && r->SharedMaterial()) {
                look = r->SharedMaterial()->name;
            }
        }
        // PlayerMode is static and comes from the class, while the other values come from this one
        // object. The position is in world space but the heading is the local z angle. "kinematic"
        // is false also when there is no Rigidbody.
        return {{"PlayerMode", PlayerModeName(PlayerScript::PlayerMode)},
                {"bodyMaterial", look},
                {"MoveDirection", player->MoveDirection()},
                {"IsMove", player->IsMove},
                {"position", {{"x", p.x}, {"y", p.y}, {"z", p.z}}},
                {"heading", o->transform().LocalEulerAngles().z},
                {"kinematic", body != nullptr && body->IsKinematic()}};
    }
    return nullptr;
}

// Image mode of a piece button as its three modes show it: 0 off, 1 opaque, 2 faint.
int ImageMode(const engine::GameObject& button) {
    auto* image = button.GetComponent<engine::Image>();
    if (image == nullptr || !image->Enabled()) {
        return PieceControllerScript::ARROW_IMGAE_OFF;
    }
    // HideMyImage gives the opaque mode alpha 1 and the faint mode 80/255, about 0.31, so 0.99
    // separates the two. A disabled image has already returned as off, whatever its alpha.
    return image->color.a < 0.99f ? PieceControllerScript::ARROW_IMGAE_TRANSPARENT
                                  : PieceControllerScript::ARROW_IMGAE_ON;
}

// Looks the buttons up by name in direction order, so the output order does not depend on the
// world's object order. A missing button leaves no gap: with only ImgArrow_0 and ImgArrow_2
// present, the second entry is ImgArrow_2. Readers should therefore go by "name", not by array
// index.
json PiecesJson(engine::World& world) {
    json pieces = json::array();
    for (int n = 0; n < 4; ++n) {
        engine::GameObject* o = nullptr;
        for (engine::GameObject* candidate : world.AllObjects()) {
            if (Alive(*candidate) && candidate->Name() == "ImgArrow_" + std::to_string(n) &&
                candidate->GetComponent<PieceControllerScript>() != nullptr) {
                o = candidate;
                break;
            }
        }
        if (o == nullptr) {
            continue;
        }
        auto* piece = o->GetComponent<PieceControllerScript>();
        pieces.push_back({{"name", o->Name()},
                          {"DirectionType", piece->DirectionType},
                          {"IsUsed", piece->IsUsed()},
                          {"IsArrow", piece->IsArrow},
                          {"mode", ImageMode(*o)}});
    }
    return pieces;
}

// Appends to `out`, so several pickup classes can share one array, told apart by `kind`. T needs a
// GetFlg member that converts to JSON.
template <class T> void AddPickups(engine::GameObject& root, const char* kind, json& out) {
    for (T* p : root.GetComponentsInChildren<T>(true)) {
        engine::Vec3 at = p->transform().Position();
        out.push_back({{"kind", kind}, {"x", at.x}, {"y", at.y}, {"GetFlg", p->GetFlg}});
    }
}

json StageJson(engine::World& world) {
    StageControllerScript* stage = nullptr;
    for (engine::GameObject* o : world.AllObjects()) {
        // Only parentless objects count as the stage. The loop has no break, so if two live roots
        // carry the script, the later one in AllObjects is reported.
        if (Alive(*o) && o->transform().Parent() == nullptr) {
            if (auto* s = o->GetComponent<StageControllerScript>()) {
                stage = s;
            }
        }
    }
    if (stage == nullptr) {
        return nullptr;
    }
    engine::GameObject& root = stage->gameObject();
    json tiles = json::array();
    for (RoadScript* road : root.GetComponentsInChildren<RoadScript>(true)) {
        // RoadScript::Start fills this handle, so a piece tile whose Start has not run yet is left
        // out as well.
        if (!road->RayHitBox) {
            continue; // only piece tiles get their hit box
        }
        engine::Vec3 at = road->transform().Position();
        tiles.push_back({{"x", at.x},
                         {"y", at.y},
                         {"IsPieceFlg", road->IsPieceFlg()},
                         {"Direction", road->Direction()},
                         {"PlayerTransitCount", road->PlayerTransitCount},
                         {"IdentificationName", road->IdentificationName()},
                         {"blinking", road->RoadBlinkingFlg()}});
    }
    json houses = json::array();
    for (DestinationScript* h : root.GetComponentsInChildren<DestinationScript>(true)) {
        engine::Vec3 at = h->transform().Position();
        houses.push_back({{"x", at.x},
                          {"y", at.y},
                          {"DestinationFlg", h->DestinationFlg},
                          {"Hit", h->Hit},
                          {"name", h->gameObject().Name()}});
    }
    json pickups = json::array();
    // The order of these calls fixes the order of the array: coins, stars, then their 2d
    // counterparts.
    AddPickups<Travane::CoinControllerScript>(root, "coin", pickups);
    AddPickups<Travane::StarControllerScript>(root, "star", pickups);
    AddPickups<Travane::Coin2dControlScript>(root, "coin2d", pickups);
    AddPickups<Travane::Star2dControlScript>(root, "star2d", pickups);
    return {{"StageNum", Travane::GlobalDataScript::StageNum()},
            {"name", root.Name()},
            {"DestinationsNum", stage->DestinationsNum()},
            {"ArrivalDestinationNum", StageControllerScript::ArrivalDestinationNum()},
            {"pieceTiles", tiles},
            {"houses", houses},
            {"pickups", pickups}};
}

} // namespace

// Sets three keys and leaves the rest of the snapshot alone. Without a player or a stage the
// matching key is still there but holds null, whereas "pieces" is then an empty array, so readers
// must handle both forms.
void AddPuzzleSnapshot(engine::World& world, json& snapshot) {
    snapshot["player"] = PlayerJson(world);
    snapshot["stage"] = StageJson(world);
    snapshot["pieces"] = PiecesJson(world);
}

// Static values such as PlayerScript::PlayerMode outlive a World; unless they are reset, one run's
// state would carry over into the next.
void ResetPuzzleStatics() {
    PlayerScript::ResetStatics();
    StageControllerScript::ResetStatics();
}

} // namespace game
