// The game's looks: every model and effect its templates, stages and scenes use has a look, and each
// skin's fire engine takes its model and colours from its own template and materials.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/stages/StageBuilder.h"
#include "engine/core/World.h"
#include "engine/render/Looks.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/Catalogue.h"
#include "game/Game.h"
#include "tests/support/GameTest.h"

namespace {

using engine::GameObject;
namespace paths = content::stages::paths;

// Fixture that checks the ids carried by live renderers and particle systems against the looks
// registered in the world. Missing() reports on the objects alive when it is called, so a test has
// to install the content and create its objects first.
class ContentLooks : public game_test::GameTest {
protected:
    // Model and effect ids used by the live objects that have no look.
    std::set<std::string> Missing() {
        const auto& looks = world_->Subsystem_<engine::Looks>();
        // A set names an id once however many objects use it, and the "model " or "effect " prefix
        // keeps equal ids of the two kinds apart.
        std::set<std::string> missing;
        for (GameObject* o : world_->AllObjects()) {
            for (auto* r : o->GetComponents<engine::MeshRenderer>()) {
                // The name is looked up just for meshes of kind Model; renderers of another kind
                // are passed over, whatever their name holds.
                if (r->mesh.kind == engine::MeshKind::Model && looks.Model(r->mesh.modelName) == nullptr) {
                    missing.insert("model " + r->mesh.modelName);
                }
            }
            for (auto* ps : o->GetComponents<engine::ParticleSystem>()) {
                if (looks.Effect(ps->effect) == nullptr) {
                    missing.insert("effect " + ps->effect);
                }
            }
        }
        return missing;
    }
};

TEST_F(ContentLooks, EveryModelAndEffectOfTheGameHasALook) {
    content::Install(*world_);
    std::vector<std::string> templates = {paths::kPassEffect,   paths::kExplosion, paths::kSmoke,
                                          paths::kFireLoop,     paths::kFireBurst, paths::kWaterSplash,
                                          paths::kExtinguished, paths::kTapPopup,  paths::kLongPressSelector};
    // Skins and stages count from 1, so both loops include their upper bound.
    for (int skin = 1; skin <= Travane::catalogue::SkinCount(); ++skin) {
        templates.push_back(Travane::catalogue::kSkinPrefabPrefix + std::to_string(skin));
    }
    for (int stage = 1; stage <= Travane::catalogue::StageCount(); ++stage) {
        templates.push_back(std::string(paths::kStagePrefix) + std::to_string(stage));
    }
    // Guards against empty catalogue counts, which would skip the loops above unnoticed. The nine
    // fixed paths and eleven stages make 20, so at least one skin is needed to pass.
    ASSERT_GT(templates.size(), 20u);
    for (const std::string& path : templates) {
        // The instances stay in the world, so the single Missing() call after the loop covers them
        // together.
        ASSERT_NE(world_->Instantiate(path), nullptr) << path;
    }
    // Comparing with an empty set, rather than testing for emptiness, makes a failure print the
    // missing ids.
    EXPECT_EQ(Missing(), std::set<std::string>{});
    namespace catalogue = Travane::catalogue;
    for (const char* scene : {catalogue::kSceneGameMain, catalogue::kSceneProgressResult,
                              catalogue::kSceneStarRoulette, catalogue::kSceneItemCollection}) {
        world_->StartScene(scene);
        // Missing() sees live objects only, so the frames give the scene time to create its own
        // before the check.
        Frames(3);
        EXPECT_EQ(Missing(), std::set<std::string>{}) << scene;
    }
}

TEST_F(ContentLooks, EffectLooksArePureFunctionsOfTheirTime) {
    content::Install(*world_);
    world_->Instantiate(paths::kFireLoop);
    // The search goes by type over the whole world, which is why this test instantiates nothing
    // but the fire loop.
    auto* fire = engine::World::Current().FindObjectOfType<engine::ParticleSystem>();
    ASSERT_NE(fire, nullptr);
    const engine::EffectLook* look = world_->Subsystem_<engine::Looks>().Effect(fire->effect);
    ASSERT_NE(look, nullptr);
    std::vector<engine::Puff> a, b, later;
    (*look)(0.4f, a);
    (*look)(0.4f, b);
    (*look)(0.9f, later);
    // Two empty lists would be equal and the loop below would check nothing.
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    bool moved = false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Exact equality is meant: the same time has to give the same values, and a tolerance
        // would hide state kept between calls.
        EXPECT_EQ(a[i].offset.x, b[i].offset.x);
        EXPECT_EQ(a[i].color.a, b[i].color.a);
        // The later list may be shorter, so the index is checked before it is read. One puff with
        // a different z is enough.
        moved = moved || (i < later.size() && a[i].offset.z != later[i].offset.z);
    }
    EXPECT_TRUE(moved) << "the flames move with time";
}

TEST_F(ContentLooks, EachSkinShowsItsOwnModelInItsOwnMaterials) {
    content::Install(*world_);
    std::set<std::string> models;
    for (int skin = 1; skin <= Travane::catalogue::SkinCount(); ++skin) {
        SCOPED_TRACE(skin);
        GameObject* vehicle =
            world_->Instantiate(Travane::catalogue::kSkinPrefabPrefix + std::to_string(skin));
        ASSERT_NE(vehicle, nullptr);
        // The vehicle's model and materials sit on its child "Body", not on the root object.
        engine::Transform* body = vehicle->transform().Find("Body");
        ASSERT_NE(body, nullptr);
        auto* shown = body->gameObject().GetComponent<engine::MeshRenderer>();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->mesh.kind, engine::MeshKind::Model);
        models.insert(shown->mesh.modelName);
        const std::string prefix = "Player" + std::to_string(skin);
        std::vector<std::string> names;
        for (const auto& m : shown->SharedMaterials()) {
            // A null slot becomes an empty name, so it shows up in the comparison below instead of
            // being dereferenced.
            names.push_back(m != nullptr ? m->name : "");
        }
        // The order of the slots counts as well as the names: skin 2 must give Player2Body,
        // Player2Cab, Player2Trim.
        EXPECT_EQ(names, (std::vector<std::string>{prefix + "Body", prefix + "Cab", prefix + "Trim"}));
    }
    // The set drops repeated names, so its size reaches the skin count only if no two skins share
    // a model.
    EXPECT_EQ(models.size(), static_cast<size_t>(Travane::catalogue::SkinCount()))
        << "each skin has its own equipment";
}

} // namespace
