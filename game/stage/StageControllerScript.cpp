// The stage controller: piece buttons, Play button, light, camera and tutorial set-up, house count, clear
// check.
#include "game/stage/StageControllerScript.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/puzzle/PieceControllerScript.h"
#include "game/services/GAManagerScript.h"
#include "game/state/GlobalDataScript.h"
#include "game/vehicle/PlayerScript.h"

using Travane::GlobalDataScript;

bool StageControllerScript::_initFlg = false;
int StageControllerScript::_arrivalDestinationNum = 0;

namespace {

void SetImageEnabled(engine::GameObject* object, bool enabled) {
    if (object == nullptr) {
        return;
    }
    if (auto* image = object->GetComponent<engine::Image>()) {
        image->SetEnabled(enabled);
    }
}

// A scene object the stage needs; its absence is a broken scene, reported once per stage.
engine::GameObject* FindRequired(std::string_view name) {
    engine::GameObject* object = engine::world().Find(name);
    if (object == nullptr) {
        engine::log::Error("StageControllerScript: no scene object \"" + std::string(name) + "\"");
    }
    return object;
}

} // namespace

bool StageControllerScript::InitFlg() {
    bool flag = _initFlg;
    _initFlg = false;
    return flag;
}

void StageControllerScript::ResetStatics() {
    _initFlg = false;
    _arrivalDestinationNum = 0;
}

void StageControllerScript::Start() {
    engine::World& w = gameObject().world();

    // Every button is hidden first; the ones this stage offers are set up and shown again.
    MyPieces.assign(StageArrow.size(), {});
    for (int n = 0; n < 4; ++n) {
        SetImageEnabled(w.Find(PIECE_BUTTON_PREFIX + std::to_string(n)), false);
    }
    for (size_t j = 0; j < StageArrow.size(); ++j) {
        engine::GameObject* button = FindRequired(PIECE_BUTTON_PREFIX + std::to_string(j));
        auto* piece = button != nullptr ? button->GetComponent<PieceControllerScript>() : nullptr;
        if (piece == nullptr) {
            continue;
        }
        MyPieces[j] = piece;
        piece->Init(static_cast<int>(StageArrow[j]));
        SetImageEnabled(button, true);
    }

    if (engine::GameObject* play = FindRequired(BTN_PLAY_NAME)) {
        BtnPlay = play->GetComponent<engine::Button>();
        if (BtnPlay) {
            // The Play button outlives the stage: the handler holds the stage weakly, and the stage
            // takes it off the button when it goes (OnDestroy), so handlers never pile up.
            engine::Handle<StageControllerScript> self(this);
            playListener_ = BtnPlay->AddListener(PLAY_BINDING, [self] {
                if (StageControllerScript* stage = self.Get();
                    stage != nullptr && !stage->gameObject().IsDestroyed()) {
                    stage->PlayerStart();
                }
            });
        }
        SetImageEnabled(play, true);
    }

    if (engine::GameObject* light = FindRequired(LIGHT_NAME)) {
        DirectionalLight = light->GetComponent<engine::Light>();
        if (DirectionalLight) {
            DirectionalLight->intensity = DirectionalLightIntensity;
        }
    }

    Tutorial();

    SetInitFlg(true);

    MainCamera = engine::Camera::Main(w);
    if (MainCamera) {
        MainCamera->transform().SetPosition(MainCameraPosition);
        MainCamera->transform().SetEulerAngles(MainCameraAngle);
    } else {
        engine::log::Error("StageControllerScript: no main camera");
    }
}

void StageControllerScript::Update() {
    if (InitFlg()) {
        Init();
    }
}

void StageControllerScript::Init() {
    SetDestinationsNum(0);
    SetArrivalDestinationNum(0);

    Destinations.clear();
    for (engine::GameObject* house : gameObject().world().FindGameObjectsWithTag("Destination")) {
        Destinations.emplace_back(house);
    }
    SetDestinationsNum(static_cast<int>(Destinations.size()));

    const int configured = static_cast<int>(DestinationName.size());
    if (DestinationsNum() > configured) {
        engine::log::Error("Stage設定より目的地数の方が多い");
    } else if (DestinationsNum() < configured) {
        engine::log::Error("Stage設定の方が目的地数より多い");
    }
}

void StageControllerScript::Tutorial() {
    engine::GameObject* tutorial = MyTutorial.Get();
    if (tutorial == nullptr) {
        return;
    }
    tutorial->SetActive(false);
    if (GlobalDataScript::TutorialFlg() != 0) {
        return;
    }
    if (GlobalDataScript::NowLevel() == 1) {
        tutorial->SetActive(true);
        MyTutorialHand = gameObject().world().Find(TUTORIAL_HAND_NAME);
        if (engine::GameObject* hand = MyTutorialHand.Get()) {
            if (engine::Transform* finger = hand->transform().Find("finger")) {
                SetImageEnabled(&finger->gameObject(), true);
            }
        }
    } else {
        tutorial->SetActive(false);
    }
}

void StageControllerScript::PlayerStart() {
    PlayerScript::PlayerMode = PlayerScript::E_PLAYER_MODE::SATRT;
}

void StageControllerScript::GetGameFlow() {
    if (DestinationsNum() != ArrivalDestinationNum()) {
        return;
    }
    // The mode is written on every check (a NEXT from a result button is answered before the next
    // physics step); the analytics event goes out once per stage, on the first clear.
    GlobalDataScript::SetGameMode(GlobalDataScript::E_GAME_MODE::CLEAR);
    if (!clearEventSent_) {
        clearEventSent_ = true;
        if (GAManagerScript::instance != nullptr) {
            GAManagerScript::instance->GACompleteEventSend("Clear");
        }
    }
}

int StageControllerScript::GetDestinationName(int index) const {
    if (index < 0 || index >= static_cast<int>(DestinationName.size())) {
        engine::log::Error("StageControllerScript: no DestinationName entry " + std::to_string(index));
        return -1;
    }
    return static_cast<int>(DestinationName[static_cast<size_t>(index)]);
}

void StageControllerScript::OnDestroy() {
    if (engine::Button* play = BtnPlay.Get(); play != nullptr && playListener_ != 0) {
        play->RemoveListener(playListener_);
    }
}
