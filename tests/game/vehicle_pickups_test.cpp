// Coins and stars on the road, 3D and 2D: collected once by the driving engine, then removed.
#include "engine/render/Animator.h"
#include "game/vehicle/Coin2dControlScript.h"
#include "game/vehicle/CoinControllerScript.h"
#include "game/vehicle/Star2dControlScript.h"
#include "game/vehicle/StarControllerScript.h"
#include "tests/game/vehicle_fixture.h"
#include "tests/support/CaseNames.h"

namespace vehicle_test {
namespace {

// Drives a car over pickups in a small stage and checks when they are counted, heard, stopped and
// destroyed. AddPickup builds one from a KindInfo row inside the BuildStage callback, StartAndPlay
// sets the car going, and stepping frames brings the two into contact. Results come from the
// pickup's GetFlg and from the static counters behind TempCoin and TempStar, which the tests
// expect to start at 0. A collected pickup is gone 1 s after contact, so looking at one that late
// takes an ObjectHandle.
enum class Kind { Coin3D, Star3D, Coin2D, Star2D };

struct KindInfo {
    const char* name;
    Kind kind;
    const char* child;
    bool is3D;
    bool coin;
};

// The order matters: the tests below the parameterised one pick rows by index, with 0 the 3D coin,
// 1 the 3D star, 2 the 2D coin and 3 the 2D star.
const KindInfo kKinds[] = {
    {"3D coin", Kind::Coin3D, "Coin", true, true},
    {"3D star", Kind::Star3D, "Star", true, false},
    {"2D coin", Kind::Coin2D, "Coin2D", false, true},
    {"2D star", Kind::Star2D, "Star2D", false, false},
};

class VehiclePickups : public VehicleWorld {
protected:
    // A pickup as the stage builds it: trigger volume, audio source, visible child, "kirakira".
    engine::GameObject* AddPickup(const KindInfo& k, engine::Vec3 at) {
        auto* p = w->CreateObject(std::string(k.name), &stageRoot->transform());
        p->transform().SetLocalPosition(at);
        if (k.is3D) {
            auto* box = p->AddComponent<engine::BoxCollider>();
            box->SetIsTrigger(true);
            box->SetSize({0.5f, 0.5f, 0.5f});
        } else {
            auto* box = p->AddComponent<engine::BoxCollider2D>();
            box->SetIsTrigger(true);
            box->SetSize({0.5f, 0.5f});
        }
        p->AddComponent<engine::AudioSource>()->clip =
            engine::AudioClips::Register(k.coin ? "Sound/coin" : "Sound/star");
        auto* visible = w->CreateObject(k.child, &p->transform());
        // Only 3D rows get an Animator; the parameterised test relies on GetComponent giving
        // nullptr for the 2D ones and then skips its animator checks.
        if (k.is3D) {
            visible->AddComponent<engine::Animator>()->defaultState = "Get";
        }
        w->CreateObject("kirakira", &p->transform())->AddComponent<engine::ParticleSystem>();
        switch (k.kind) {
        case Kind::Coin3D:
            p->AddComponent<Travane::CoinControllerScript>();
            break;
        case Kind::Star3D:
            p->AddComponent<Travane::StarControllerScript>();
            break;
        case Kind::Coin2D:
            p->AddComponent<Travane::Coin2dControlScript>();
            break;
        case Kind::Star2D:
            p->AddComponent<Travane::Star2dControlScript>();
            break;
        }
        return p;
    }
    // 3D and 2D pickups share a counter, so one 3D coin and one 2D coin together give 2.
    static int Count(const KindInfo& k) {
        return k.coin ? GlobalDataScript::TempCoin() : GlobalDataScript::TempStar();
    }
    // The kind must be the one the pickup was built with and the pickup must still exist, since
    // the component found is dereferenced directly.
    static bool Got(engine::GameObject& p, Kind kind) {
        switch (kind) {
        case Kind::Coin3D:
            return p.GetComponent<Travane::CoinControllerScript>()->GetFlg;
        case Kind::Star3D:
            return p.GetComponent<Travane::StarControllerScript>()->GetFlg;
        case Kind::Coin2D:
            return p.GetComponent<Travane::Coin2dControlScript>()->GetFlg;
        case Kind::Star2D:
            return p.GetComponent<Travane::Star2dControlScript>()->GetFlg;
        }
        return false;
    }
    // The pickup's own contact hook, as a second touch by the engine would call it.
    void TouchAgain(engine::GameObject& p, Kind kind) {
        // 3D scripts take the player's BoxCollider through OnTriggerEnter, 2D ones its
        // BoxCollider2D through OnTriggerEnter2D, so the player needs the collider that matches
        // the kind.
        switch (kind) {
        case Kind::Coin3D:
            p.GetComponent<Travane::CoinControllerScript>()->OnTriggerEnter(
                *player->GetComponent<engine::BoxCollider>());
            break;
        case Kind::Star3D:
            p.GetComponent<Travane::StarControllerScript>()->OnTriggerEnter(
                *player->GetComponent<engine::BoxCollider>());
            break;
        case Kind::Coin2D:
            p.GetComponent<Travane::Coin2dControlScript>()->OnTriggerEnter2D(
                *player->GetComponent<engine::BoxCollider2D>());
            break;
        case Kind::Star2D:
            p.GetComponent<Travane::Star2dControlScript>()->OnTriggerEnter2D(
                *player->GetComponent<engine::BoxCollider2D>());
            break;
        }
    }
};

class VehiclePickupsKind : public VehiclePickups, public ::testing::WithParamInterface<KindInfo> {};

TEST_P(VehiclePickupsKind, IsCollectedOnceByTheEngineAndRemoved) {
    const KindInfo& k = GetParam();
    engine::GameObject* pickup = nullptr;
    // The house far off the car's path keeps the stage from clearing, as one without houses would
    // on the first physics step after Play.
    BuildStage({0, 0, 0}, 0, {{"Far", {50, 50, 0}, {50, 50, 0}}}, [&](engine::GameObject&) {
        pickup = AddPickup(k, {0, 2, 0});
    });
    // Handles are taken before play because raw pointers dangle once the objects go, while Get()
    // then gives nullptr. The child has its own, since in 2D it goes before its parent.
    engine::ObjectHandle handle(pickup);
    engine::ObjectHandle visible(&pickup->transform().Find(k.child)->gameObject());
    auto* kira = pickup->transform().Find("kirakira")->gameObject().GetComponent<engine::ParticleSystem>();
    auto* anim = visible->GetComponent<engine::Animator>();

    StartAndPlay();
    EXPECT_FALSE(kira->IsPlaying());
    if (anim != nullptr) {
        EXPECT_FALSE(anim->Enabled());
    }
    const float spinBefore = k.kind == Kind::Coin3D   ? visible->transform().LocalEulerAngles().z
                             : k.kind == Kind::Star3D ? visible->transform().LocalEulerAngles().y
                                                      : 0.0f;
    if (k.is3D) {
        // Two steps have run by now: 2 * 0.02 s * 50 = 2 degrees, about z for the coin and about y
        // for the star.
        EXPECT_NEAR(spinBefore, 2 * kStep * 50.0f, 1e-3) << "spins 50 degrees per second";
    }

    FramesUntil([&] { return Got(*pickup, k.kind); }, 100);
    ASSERT_TRUE(Got(*pickup, k.kind));
    EXPECT_EQ(Count(k), 1);
    EXPECT_TRUE(kira->IsPlaying());
    EXPECT_EQ(SoundPlays(k.coin ? "Sound/coin" : "Sound/star"), 1);
    if (anim != nullptr) {
        EXPECT_TRUE(anim->Enabled());
    }
    const engine::Vec3 spinAtPickup = visible->transform().LocalEulerAngles();

    TouchAgain(*pickup, k.kind);
    EXPECT_EQ(Count(k), 1) << "a second contact adds nothing";

    Frames(9); // 0.18 s
    EXPECT_NE(visible.Get(), nullptr);
    // At 50 degrees per second a 3D pickup still turning would be 9 degrees further on after these
    // 0.18 s.
    EXPECT_EQ(visible->transform().LocalEulerAngles(), spinAtPickup) << "stopped spinning";
    Frames(1); // 0.2 s: a 2D pickup's picture goes first
    // For a 2D kind both sides are true, for a 3D kind both are false: its child stays until the
    // parent goes.
    EXPECT_EQ(visible.Get() == nullptr, !k.is3D);
    Frames(39); // 0.98 s
    EXPECT_NE(handle.Get(), nullptr);
    Frames(1); // 1 s: the whole pickup goes
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(Count(k), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, VehiclePickupsKind, ::testing::ValuesIn(kKinds), test_support::CaseName());

TEST_F(VehiclePickups, TwoPickupsTouchedInTheSameStepEachAddOne) {
    BuildStage({0, 0, 0}, 0, {{"Far", {50, 50, 0}, {50, 50, 0}}}, [&](engine::GameObject&) {
        AddPickup(kKinds[0], {0, 2, 0});
        AddPickup(kKinds[0], {0.1f, 2, 0});
        AddPickup(kKinds[2], {-0.1f, 2, 0});
        AddPickup(kKinds[1], {0, 4, 0});
        AddPickup(kKinds[3], {0, 4, 0});
    });
    StartAndPlay();
    FramesUntil([] { return GlobalDataScript::TempCoin() > 0; }, 100);
    // FramesUntil stops at the first frame with a coin counted, so 3 here means that the two 3D
    // coins and the 2D one were added in that same frame.
    EXPECT_EQ(GlobalDataScript::TempCoin(), 3);
    FramesUntil([] { return GlobalDataScript::TempStar() > 0; }, 100);
    EXPECT_EQ(GlobalDataScript::TempStar(), 2);
    // 100 frames are 2 s, well past the 1 s removal, so neither lasting contact nor the removal
    // itself may change the totals.
    Frames(100);
    EXPECT_EQ(GlobalDataScript::TempCoin(), 3);
    EXPECT_EQ(GlobalDataScript::TempStar(), 2);
}

TEST_F(VehiclePickups, AnEngineWithoutA2DColliderLeaves2DPickupsAlone) {
    engine::GameObject* coin2d = nullptr;
    BuildStage({0, 0, 0}, 0, {{"Far", {50, 50, 0}, {50, 50, 0}}}, [&](engine::GameObject&) {
        coin2d = AddPickup(kKinds[2], {0, 2, 0});
    });
    player->gameObject().RemoveComponent(player->GetComponent<engine::BoxCollider2D>());
    StartAndPlay();
    Frames(50);
    // The coin sits at y = 2, so a car beyond 3 has passed it and the count of 0 is not for want
    // of reaching it. An uncollected pickup is not removed, which keeps coin2d valid below.
    EXPECT_GT(CarPos().y, 3.0f);
    EXPECT_FALSE(Got(*coin2d, Kind::Coin2D));
    EXPECT_EQ(GlobalDataScript::TempCoin(), 0);
}

} // namespace
} // namespace vehicle_test
