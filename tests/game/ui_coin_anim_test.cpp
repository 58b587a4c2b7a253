// The coin fly animation on a small stage of its own: a counter at the top, a button below it.
#include <gtest/gtest.h>

#include <vector>

#include "content/scenes/SceneParts.h"
#include "content/scenes/UiBuilder.h"
#include "engine/core/Random.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/CoinGetAnimScript.h"
#include "game/ui/UICoinScript.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using Travane::CoinGetAnimScript;
using Anim = CoinGetAnimScript::E_ANIM_MODE;

class UiCoinAnim : public UiWorld {
protected:
    void SetUp() override {
        UiWorld::SetUp();
        content::RegisterResultTemplates(*world_);
        world_->Build([&] {
            canvas_ = content::ui::MakeCanvas(*world_, "Canvas");
            engine::Text* label =
                content::ui::MakeText(*world_, canvas_, "UICoin", {300, 800}, {200, 100}, "0");
            counter_ = label->gameObject().AddComponent<Travane::UICoinScript>();
            engine::GameObject* button =
                content::ui::MakeRect(*world_, canvas_, "BtnReward", {0, -200}, {300, 150});
            anim_ = button->AddComponent<CoinGetAnimScript>();
            anim_->ImgCoinPrefab = world_->FindTemplate(GD::RESOURCE_PREFAB_COIN_OBJ);
            anim_->GoalObj = label->gameObject().GetComponent<engine::RectTransform>();
            anim_->CoinScript = counter_;
        });
        Frame();
    }

    std::vector<engine::GameObject*> Coins() const {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* o : world_->AllObjects()) {
            if (!o->IsDestroyed() && o->Name() == "CoinObj") {
                out.push_back(o);
            }
        }
        return out;
    }
    engine::Vec3 Goal() const { return counter_->transform().Position(); }

    // Runs the creation phase: 15 frames of one coin each, then the switching frame.
    void Generate() {
        for (int i = 1; i <= CoinGetAnimScript::COIN_INSTANCE_NUM; ++i) {
            Frame();
            ASSERT_EQ(anim_->CoinsInFlight(), i);
            ASSERT_EQ(anim_->AnimMode, Anim::GENERATE_COIN);
        }
        Frame();
        ASSERT_EQ(anim_->AnimMode, Anim::COIN_MOVE);
    }

    engine::GameObject* canvas_ = nullptr;
    Travane::UICoinScript* counter_ = nullptr;
    CoinGetAnimScript* anim_ = nullptr;
};

TEST_F(UiCoinAnim, CoinsAppearAroundTheButtonOnePerFrame) {
    engine::Random::Seed(7);
    anim_->AnimStart(100, 28);
    EXPECT_EQ(counter_->TmpNum, 100);
    Generate();
    const engine::Vec2 base = anim_->GetComponent<engine::RectTransform>()->AnchoredPosition();
    for (engine::GameObject* coin : Coins()) {
        EXPECT_EQ(coin->transform().Parent(), &canvas_->transform());
        const engine::Vec2 p = coin->GetComponent<engine::RectTransform>()->AnchoredPosition();
        EXPECT_LE(std::abs(p.x - base.x), 150.0f);
        EXPECT_LE(std::abs(p.y - base.y), 150.0f);
    }
}

// With the coins lined up below the counter so that exactly one lands per frame, the counter shows
// the sequence of growing increments AddCoin / n and stops at the sum.
TEST_F(UiCoinAnim, IncrementsGrowAsCoinsLandAndStopAtTheSum) {
    anim_->AnimStart(100, 28);
    Generate();
    // The distance to the goal shrinks by 11/12 a frame at 60 fps; coin k lands in frame k + 1.
    const engine::Vec3 goal = Goal();
    std::vector<engine::GameObject*> coins = Coins();
    ASSERT_EQ(coins.size(), 15u);
    float distance = 3.0f * 0.99f;
    for (engine::GameObject* coin : coins) {
        distance *= 12.0f / 11.0f;
        coin->transform().SetPosition({goal.x, goal.y - distance, goal.z});
    }
    std::vector<int> shown;
    while (anim_->AnimMode == Anim::COIN_MOVE && shown.size() < 40) {
        Frame();
        shown.push_back(counter_->TmpNum);
    }
    const std::vector<int> expected = {101, 103, 105, 107, 109, 111, 114, 117,
                                       121, 125, 128, 128, 128, 128, 128, 0};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(anim_->AnimMode, Anim::END);
    // The landed coins go one second after landing; END is never left by the animation itself.
    Frames(61);
    EXPECT_TRUE(Coins().empty());
    EXPECT_EQ(anim_->AnimMode, Anim::END);
}

TEST_F(UiCoinAnim, NothingToAddEndsAtOnce) {
    anim_->AnimStart(250, 0);
    EXPECT_EQ(anim_->AnimMode, Anim::END);
    EXPECT_EQ(counter_->TmpNum, 0);
    Frames(3);
    EXPECT_TRUE(Coins().empty());
}

TEST_F(UiCoinAnim, CoinsAboveTheGoalLandInTheFirstMoveFrame) {
    anim_->AnimStart(10, 30);
    Generate();
    const engine::Vec3 goal = Goal();
    for (engine::GameObject* coin : Coins()) {
        coin->transform().SetPosition({goal.x - 50, goal.y + 20, goal.z});
    }
    Frame();
    EXPECT_EQ(anim_->CoinsInFlight(), 0);
    EXPECT_EQ(counter_->TmpNum, 40);
    Frame();
    EXPECT_EQ(anim_->AnimMode, Anim::END);
    EXPECT_EQ(counter_->TmpNum, 0);
}

TEST_F(UiCoinAnim, ARestartForgetsTheCoinsInFlight) {
    anim_->AnimStart(10, 30);
    Generate();
    std::vector<engine::GameObject*> first = Coins();
    anim_->AnimStart(500, 15);
    EXPECT_EQ(counter_->TmpNum, 500);
    EXPECT_EQ(anim_->CoinsInFlight(), 0);
    Frame();
    // The old coins stay where they were, unmoved.
    for (engine::GameObject* coin : first) {
        EXPECT_FALSE(coin->IsDestroyed());
    }
    EXPECT_EQ(anim_->CoinsInFlight(), 1);
}

} // namespace
} // namespace ui_test
