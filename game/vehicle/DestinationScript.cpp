// A house: a burning target stops the engine at its stopping point, is sprayed and counts itself out.
#include "game/vehicle/DestinationScript.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/stage/StageControllerScript.h"
#include "game/vehicle/PlayerScript.h"

namespace {

// Within this distance in X-Y of the stopping point the engine is stopped (Z is ignored).
constexpr float kStopTolerance = 0.1f;

// A fresh effect under `parent`, at `position` as a world position, with no local rotation.
engine::GameObject* PlaceEffect(const engine::TemplateRef& effect, engine::Transform& parent,
                                engine::Vec3 position) {
    engine::GameObject* instance = parent.gameObject().world().Instantiate(effect, &parent);
    if (instance != nullptr) {
        instance->transform().SetPosition(position);
        instance->transform().SetLocalEulerAngles({0, 0, 0});
    }
    return instance;
}

// A handle can still resolve to an object already marked destroyed, so both tests are needed.
bool IsLive(const engine::ObjectHandle& handle) {
    const engine::GameObject* object = handle.Get();
    return object != nullptr && !object->IsDestroyed();
}

} // namespace

bool DestinationScript::HideFlg() {
    bool flag = _hideFlg;
    _hideFlg = false;
    return flag;
}

void DestinationScript::Awake() {
    MySound = GetComponent<engine::AudioSource>();
    MyCollider = GetComponent<engine::Collider>();
    Hit = false;

    if (MyCollider) {
        // The stopping point is sampled once, here; moving the house afterwards does not move it.
        MyColliderOffSet = MyCollider->GetBounds().center;
    }
    if (engine::GameObject* bubble = DestinationSpeechBubble.Get()) {
        // The rest position is the fixed base for the bobbing in Update, so offsets never add up
        // from frame to frame.
        MySpritePos = bubble->transform().LocalPosition();
    }

    TempEffectFire.Reset();
    TempEffectWaterSplash.Reset();
    TempEffectFireFighting.Reset();
    SetHideFlg(true);

    // A plain house ends its setup here, without the tag, the scorched look, the fire or a visible
    // bubble.
    if (!DestinationFlg) {
        SetBubbleActive(false);
        return;
    }
    gameObject().SetTag(DESTINATION_TAG_NAME);
    MyMeshRenderer = GetComponent<engine::MeshRenderer>();
    if (engine::MeshRenderer* renderer = MyMeshRenderer.Get()) {
        // MyMaterials is a separate copy, so changing its slots has no effect on the renderer
        // until SetMaterials hands them back. The slot count is kept and each slot shares the one
        // HouseScorch material.
        MyMaterials = renderer->Materials();
        for (auto& slot : MyMaterials) {
            slot = HouseScorch;
        }
        renderer->SetMaterials(MyMaterials);
    }
    if (!IsLive(TempEffectFire)) {
        TempEffectFire = PlaceEffect(EffectFireLoop, transform(), transform().LocalPosition());
    }
    SetBubbleActive(true);
}

void DestinationScript::Update() {
    Wobbling += gameObject().world().time().deltaTime;
    if (engine::GameObject* bubble = DestinationSpeechBubble.Get()) {
        engine::Vec3 p = MySpritePos;
        // With the defaults the bubble swings 0.15 above and below its rest height, one cycle
        // taking 2 * pi / 4, about 1.57 s.
        p.y = MySpritePos.y + std::cos(Wobbling * Speed) * Height;
        bubble->transform().SetLocalPosition(p);
    }
    // The mode is tested first so that the one-shot flag is not used up before the run starts.
    // Once it is spent, this line leaves the later thank-you bubble alone.
    if (PlayerScript::PlayerMode == PlayerScript::E_PLAYER_MODE::SATRT && HideFlg()) {
        SetBubbleActive(false);
    }
}

void DestinationScript::OnTriggerStay(engine::Collider& other) {
    // Hit makes the rest a one-time event, although this is called again while the engine stays
    // inside the trigger.
    if (!DestinationFlg || Hit || !other.gameObject().CompareTag("Player")) {
        return;
    }
    const engine::Vec3 engineAt = other.transform().LocalPosition();
    const float dx = MyColliderOffSet.x - engineAt.x;
    const float dy = MyColliderOffSet.y - engineAt.y;
    // Offsets of 0.03 and 0.04 give 0.05 and pass; 0.3 and 0.4 give 0.5 and wait for a later call.
    // Driving straight through at speed 4 crosses the 0.2 wide window in 0.05 s, so a physics step
    // must stay shorter than that.
    if (!(std::sqrt(dx * dx + dy * dy) < kStopTolerance)) {
        return;
    }

    engine::World& w = gameObject().world();
    const engine::Vec3 here = transform().LocalPosition();
    if (engine::GameObject* fire = TempEffectFire.Get(); fire != nullptr && !fire->IsDestroyed()) {
        w.Destroy(fire);
        // The handle is emptied because it is used again below for the short closing burst.
        TempEffectFire.Reset();

        TempEffectWaterSplash = PlaceEffect(EffectWaterSplash, transform(), {here.x, here.y, here.z - 0.5f});
        if (engine::GameObject* splash = TempEffectWaterSplash.Get()) {
            w.Destroy(splash, 2.0f);
        }
        if (engine::AudioSource* sound = MySound.Get()) {
            sound->clip = SprayWater;
            sound->Play();
        }
        TempEffectFire = PlaceEffect(EffectFire, transform(), here);
        if (engine::GameObject* burst = TempEffectFire.Get()) {
            // Three seconds covers the 2 s of spraying plus the 1 s that the thank-you bubble
            // stays up.
            w.Destroy(burst, 3.0f);
        }
    }

    if (auto* player = other.gameObject().GetComponent<PlayerScript>()) {
        // The engine waits as long as the Invoke below, so it drives on at about the time the
        // house is counted. Its restart also removes the jet made by WaterRotation.
        player->StopPlayer(FIRE_EXTINGUISHING_TIME);
        player->WaterRotation(WaterAngle);
    }
    // Set even when no PlayerScript was found; otherwise the next call would schedule a second
    // completion and count the house twice.
    Hit = true;
    Invoke("CompleteFireExtinguishing", FIRE_EXTINGUISHING_TIME, [this] { CompleteFireExtinguishing(); });
}

void DestinationScript::CompleteFireExtinguishing() {
    StageControllerScript::SetArrivalDestinationNum(StageControllerScript::ArrivalDestinationNum() + 1);
    engine::log::Debug("目的地" + gameObject().Name());

    if (!IsLive(TempEffectFireFighting)) {
        TempEffectFireFighting = PlaceEffect(EffectFireFighting, transform(), transform().LocalPosition());
    }
    if (engine::GameObject* bubble = DestinationSpeechBubble.Get()) {
        // Without the "TxtHelp" child or its TextMesh the bubble still appears, with its text
        // unchanged.
        if (engine::Transform* help = bubble->transform().Find("TxtHelp")) {
            if (auto* text = help->gameObject().GetComponent<engine::TextMesh>()) {
                text->text = "Thank\nyou";
                text->fontSize = 40;
            }
        }
    }
    // Update hid the bubble when the run began, so it has to be switched on again for its last
    // second.
    SetBubbleActive(true);
    Invoke("DelayHideDestinationSpeechBubble", 1.0f, [this] { DelayHideDestinationSpeechBubble(); });
}

void DestinationScript::DelayHideDestinationSpeechBubble() {
    SetBubbleActive(false);
}

void DestinationScript::SetBubbleActive(bool active) {
    if (engine::GameObject* bubble = DestinationSpeechBubble.Get()) {
        bubble->SetActive(active);
    }
}
