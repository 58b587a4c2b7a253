// Small game-scene and stage worlds for the stage controller, fire engine, house and pickup tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Services.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/Game.h"
#include "game/puzzle/PieceControllerScript.h"
#include "game/services/GAManagerScript.h"
#include "game/stage/StageControllerScript.h"
#include "game/state/GlobalDataScript.h"
#include "game/vehicle/DestinationScript.h"
#include "game/vehicle/PlayerScript.h"
#include "tests/support/FakeServices.h"
#include "tests/support/HostFixture.h"

namespace vehicle_test {

using Travane::GlobalDataScript;
using Mode = GlobalDataScript::E_GAME_MODE;

// Runs a queued action in the input step of the next frame, where UI clicks land.
class ClickInjector : public engine::Subsystem {
public:
    explicit ClickInjector(engine::World& /*world*/) {}
    // Holds one action at a time: a second assignment before the next frame replaces the first.
    // Empty means there is nothing to click.
    std::function<void()> next;
    void DispatchInput() override {
        if (next) {
            // The action is moved out and the slot emptied before the call, so it runs once and
            // may itself queue another for the following frame. Clearing the slot afterwards would
            // wipe that new action. The explicit null is needed because a moved-from std::function
            // has an unspecified state.
            auto call = std::move(next);
            next = nullptr;
            call();
        }
    }
};

// A house of a fixture stage: the house object beside the road, its trigger volume centred on the road.
struct HouseSpec {
    // Becomes the object's name, which also ends the log line written when the house is counted.
    std::string name;
    engine::Vec3 position;  // the house object
    engine::Vec3 stopPoint; // world centre of its trigger volume, on the road
    // Chooses target or plain house. The defaults let a spec stop after the stopping point, as in
    // {"Far", {50, 50, 0}, {50, 50, 0}}.
    bool burning = true;
    // Rotation about z, in degrees, that the water jet takes when the engine stops here.
    float waterAngle = 90.0f;
};

// Base for tests that run a hand-built scene frame by frame. SetUp prepares the assets and the
// scene objects, each test then calls BuildStage, and the frame helpers advance the world. The
// accessors for the engine need a stage to have been built first.
class VehicleWorld : public test_support::HostTest {
protected:
    // Set in the constructor because GoogleTest calls SetUp after it, so the option is in place
    // before HostTest::SetUp runs.
    VehicleWorld() { options_.installContent = false; }

    static constexpr float kStep = engine::Time::kFixedDeltaTime; // one physics step per frame

    void SetUp() override {
        HostTest::SetUp();
        analytics = std::make_shared<test_support::FakeAnalytics>();
        // Installed before the scene creates its GAManagerScript, so that events are recorded by
        // the fake from the start.
        engine::Services::SetAnalytics(analytics);
        w = world_;
        // This state is static and carries over from one test to the next. Each test therefore
        // writes it anew, or a mode left at FAILED or CLEAR would leak into the following one.
        GlobalDataScript::SetNowLevel(3);
        GlobalDataScript::SetTutorialFlg(1);
        GlobalDataScript::SetGameMode(Mode::PLAY);

        // The clip pointers are kept because tests compare them with the clip on the engine's
        // audio source.
        siren = engine::AudioClips::Register("Sound/siren");
        explosion = engine::AudioClips::Register("Sound/explosion");
        spray = engine::AudioClips::Register("Sound/spray");
        // One shared material given to every house, so a test can recognise a scorched wall by
        // pointer identity.
        scorch = std::make_shared<engine::Material>(engine::Material{"HouseScorch"});
        RegisterEffect("Test/Explosion");
        RegisterEffect("Test/Smoke");
        RegisterEffect("Test/FireLoop");
        RegisterEffect("Test/Fire");
        RegisterEffect("Test/Splash");
        RegisterEffect("Test/FireFighting");
        // Registers the numbered assets 0 to 3, as in "ArrowSprite/0" to "ArrowSprite/3", matching
        // the four piece buttons of the scene.
        for (int n = 0; n < 4; ++n) {
            engine::Sprites::Register("ArrowSprite/" + std::to_string(n));
            engine::Materials::Register("RoadMaterial/" + std::to_string(n), engine::Material{});
            w->RegisterTemplate("Arrow/" + std::to_string(n),
                                [](engine::World& world) { return world.CreateObject("Arrow"); });
        }
        BuildGameScene();
    }

    void RegisterEffect(const std::string& path) {
        // The path is captured by value because the template outlives this call. The object is
        // named after the part behind the slash, so "Test/FireLoop" yields "FireLoop", and tests
        // tell the effects apart by that name. Without a slash, npos + 1 wraps to 0 and the whole
        // path is used.
        w->RegisterTemplate(path, [path](engine::World& world) {
            auto* o = world.CreateObject(path.substr(path.find('/') + 1));
            o->AddComponent<engine::ParticleSystem>();
            return o;
        });
    }

    // What the game scene supplies: analytics, camera, light, Play button, piece buttons, tutorial
    // hand, the "Stage"-tagged parent of the water jet.
    void BuildGameScene() {
        w->Build([&] {
            w->CreateObject("GAManager")->AddComponent<GAManagerScript>();
            auto* cam = w->CreateObject("Main Camera");
            cam->SetTag(engine::Camera::kMainCameraTag);
            cam->AddComponent<engine::Camera>();
            w->CreateObject("Directional Light")->AddComponent<engine::Light>();
            auto* play = w->CreateObject("BtnPlay");
            play->AddComponent<engine::Image>()->SetEnabled(false);
            // Kept for PressPlayNextFrame, which clicks this button directly.
            playButton = play->AddComponent<engine::Button>();
            for (int n = 0; n < 4; ++n) {
                auto* b = w->CreateObject("ImgArrow_" + std::to_string(n));
                b->AddComponent<engine::Image>();
                b->AddComponent<PieceControllerScript>();
            }
            auto* hand = w->CreateObject("tutorial");
            auto* finger = w->CreateObject("finger", &hand->transform());
            finger->AddComponent<engine::Image>()->SetEnabled(false);
            // Stands outside any stage root, so it survives when a stage is destroyed and can show
            // whether a jet was left behind.
            waterParent = w->CreateObject("Effects");
            waterParent->SetTag("Stage");
        });
    }

    // A stage root at the origin with a fire engine at `start` heading `heading`, and houses.
    StageControllerScript* BuildStage(engine::Vec3 start, float heading, const std::vector<HouseSpec>& houses,
                                      std::function<void(engine::GameObject& root)> extra = {}) {
        // Filled in by the callback below, which has run by the time Build returns.
        StageControllerScript* ctrl = nullptr;
        w->Build([&] {
            stageRoot = w->CreateObject("Stage1");
            ctrl = stageRoot->AddComponent<StageControllerScript>();
            // One entry for each spec, burning or not, so the list stays as long as the list of
            // houses.
            ctrl->DestinationName.assign(houses.size(), StageControllerScript::E_DESTINATION_NAME::PIZZA);
            auto* car = w->CreateObject("Player", &stageRoot->transform());
            // Houses stop an object with this tag only; one test changes it to show that.
            car->SetTag("Player");
            car->transform().SetLocalPosition(start);
            car->transform().SetLocalEulerAngles({0, 0, heading});
            car->AddComponent<engine::Rigidbody>();
            auto* box = car->AddComponent<engine::BoxCollider>();
            // Half of this is 0.3. Together with the 0.45 of a default zone, contact begins 0.75
            // before the zone's centre, which the crash and failure tests rely on.
            box->SetSize({0.6f, 0.6f, 0.6f});
            car->AddComponent<engine::BoxCollider2D>()->SetSize({0.6f, 0.6f});
            car->AddComponent<engine::AudioSource>()->loop = true;
            auto* water = w->CreateObject("Water", &car->transform());
            water->AddComponent<engine::ParticleSystem>();
            // Points to the engine of the stage built last. A second BuildStage in one test
            // redirects the accessors to the new engine.
            player = car->AddComponent<PlayerScript>();
            player->Water = water;
            player->Siren = siren;
            player->Explosion = explosion;
            player->Effect = w->FindTemplate("Test/Explosion");
            player->EffectSmoke = w->FindTemplate("Test/Smoke");
            for (const HouseSpec& spec : houses) {
                AddHouse(spec);
            }
            if (extra) {
                // Runs last, when the engine, the houses and stageRoot exist, but inside the same
                // Build, so its objects are there before the first frame.
                extra(*stageRoot);
            }
        });
        return ctrl;
    }

    DestinationScript* AddHouse(const HouseSpec& spec) {
        auto* house = w->CreateObject(spec.name, &stageRoot->transform());
        // A burning house starts without a meaningful tag, so the "Destination" seen later must
        // come from its script. A plain one carries the tag that makes the engine crash.
        house->SetTag(spec.burning ? "Untagged" : "House");
        house->transform().SetLocalPosition(spec.position);
        auto* box = house->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        // The collider's centre is relative to the house. For a house at (1, 3, 0) with its
        // stopping point at (0, 3, 0) it is (-1, 0, 0). The subtraction suffices because neither
        // the house nor the stage root is rotated or scaled.
        box->SetCenter(spec.stopPoint - spec.position);
        box->SetSize({0.9f, 0.9f, 1.0f});
        auto* mesh = house->AddComponent<engine::MeshRenderer>();
        // Two separate materials, so a test can see that both slots are replaced by the scorch and
        // not just the first.
        mesh->SetSharedMaterials({std::make_shared<engine::Material>(engine::Material{"Wall"}),
                                  std::make_shared<engine::Material>(engine::Material{"Roof"})});
        house->AddComponent<engine::AudioSource>();
        auto* bubble = w->CreateObject("Bubble", &house->transform());
        bubble->transform().SetLocalPosition({0, 0.8f, -1});
        auto* help = w->CreateObject("TxtHelp", &bubble->transform());
        help->AddComponent<engine::TextMesh>()->text = "Help!";
        // The fields are filled after the component is added, so call this inside a Build
        // callback, as BuildStage does. Tag, scorch and fire are in place once that Build returns,
        // before any frame.
        auto* d = house->AddComponent<DestinationScript>();
        d->DestinationFlg = spec.burning;
        d->WaterAngle = spec.waterAngle;
        d->DestinationSpeechBubble = bubble;
        d->EffectFireLoop = w->FindTemplate("Test/FireLoop");
        d->EffectFire = w->FindTemplate("Test/Fire");
        d->EffectWaterSplash = w->FindTemplate("Test/Splash");
        d->EffectFireFighting = w->FindTemplate("Test/FireFighting");
        d->HouseScorch = scorch;
        d->SprayWater = spray;
        houseScripts.push_back(d);
        return d;
    }

    // A trigger box on the stage with a tag (failure zones, plain walls).
    engine::GameObject* AddZone(const std::string& tag, engine::Vec3 position,
                                engine::Vec3 size = {0.9f, 0.9f, 1}) {
        auto* zone = w->CreateObject(tag + "Zone", &stageRoot->transform());
        zone->SetTag(tag);
        zone->transform().SetLocalPosition(position);
        auto* box = zone->AddComponent<engine::BoxCollider>();
        // A trigger reports the overlap without pushing back, so whether the engine halts is up to
        // its script and not to the collision.
        box->SetIsTrigger(true);
        box->SetSize(size);
        return zone;
    }

    void Frames(int n) {
        // One physics step of 0.02 s goes with each frame, so 50 frames are one second. Zero
        // frames are allowed and do nothing.
        for (int i = 0; i < n; ++i) {
            w->RunFrame(kStep);
        }
    }
    // Runs frames until `done` holds (at most `limit`); returns the frames run.
    int FramesUntil(const std::function<bool()>& done, int limit = 2000) {
        // The condition is tested before the first frame, so 0 comes back if it already holds.
        // Reaching the limit (2000 frames, 40 s) raises no failure; callers have to check the
        // state they waited for.
        int n = 0;
        while (!done() && n < limit) {
            w->RunFrame(kStep);
            ++n;
        }
        return n;
    }
    // Presses Play as the UI would: in the input step of the next frame.
    void PressPlayNextFrame() {
        w->Subsystem_<ClickInjector>().next = [this] { playButton->Click(); };
    }
    // Starts the stage (its first frame counts the houses) and presses Play in the frame after.
    void StartAndPlay() {
        // On return Play has been clicked but no physics step has seen it yet, because input
        // follows physics within a frame. A direction set right after this call therefore holds
        // from the first driving step.
        Frames(1);
        PressPlayNextFrame();
        Frames(1);
    }

    int EventCount(const std::string& name) const {
        int n = 0;
        for (const auto& e : analytics->Events()) {
            n += e.name == name ? 1 : 0;
        }
        return n;
    }
    int SoundPlays(const std::string& clip) const {
        int n = 0;
        // Reading leaves the events in place, so the result is the running total and a test may
        // ask repeatedly.
        for (const auto& e : engine::AudioSource::PeekEvents()) {
            n += (e.kind == engine::SoundEvent::Kind::Play && e.clip == clip) ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> out;
        for (const auto& l : engine::log::Lines()) {
            if (l.level == engine::LogLevel::Error) {
                out.push_back(l.text);
            }
        }
        return out;
    }
    engine::Rigidbody& Body() const { return *player->GetComponent<engine::Rigidbody>(); }
    // A local position, equal to the world position because the stage root sits at the origin.
    engine::Vec3 CarPos() const { return player->transform().LocalPosition(); }
    // In degrees, counter-clockwise: 0 is up, 90 left, 180 down and 270 right.
    float Heading() const { return player->transform().LocalEulerAngles().z; }

    engine::World* w = nullptr;
    std::shared_ptr<test_support::FakeAnalytics> analytics;
    engine::AudioClipPtr siren, explosion, spray;
    engine::MaterialPtr scorch;
    engine::Button* playButton = nullptr;
    engine::GameObject* waterParent = nullptr;
    engine::GameObject* stageRoot = nullptr;
    PlayerScript* player = nullptr;
    // In the order the houses were built, so index 0 is the first spec of the first stage in a
    // test.
    std::vector<DestinationScript*> houseScripts;
};

} // namespace vehicle_test
