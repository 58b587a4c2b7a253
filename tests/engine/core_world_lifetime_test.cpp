// Object lifetimes at the end of a frame: objects destroyed from OnDestroy, components after trigger
// contacts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace {

std::vector<std::string> gCalls;

class Dropper : public engine::Behaviour {
    ENGINE_COMPONENT(Dropper)
public:
    engine::ObjectHandle other; // destroyed when this one goes
    void OnDestroy() override {
        gCalls.push_back(gameObject().Name() + ".OnDestroy");
        if (engine::GameObject* o = other.Get()) {
            gameObject().world().Destroy(o);
        }
    }
};

TEST(CoreWorldLifetime, AnObjectDestroyedByOnDestroyIsRemovedWithItsCallbacksAndUnlinked) {
    gCalls.clear();
    engine::World& w = engine::World::Reset();
    engine::GameObject* keeper = w.CreateObject("Keeper");
    engine::GameObject* jet = w.CreateObject("Jet", &keeper->transform());
    jet->AddComponent<Dropper>();
    engine::GameObject* car = w.CreateObject("Car");
    car->AddComponent<Dropper>()->other = jet;
    engine::ObjectHandle jetHandle(jet);
    w.RunFrame(0.02f);

    w.Destroy(car);
    w.RunFrame(0.02f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Car.OnDestroy", "Jet.OnDestroy"}));
    EXPECT_EQ(jetHandle.Get(), nullptr);
    EXPECT_EQ(keeper->transform().ChildCount(), 0);
    EXPECT_EQ(w.Find("Jet"), nullptr);
    EXPECT_EQ(w.ObjectCount(), 1u);
    engine::World::Reset();
}

// Found by a fire engine destroyed with its stage right after it touched a trigger: the trigger
// delivery kept the receiver's components alive after their object was freed, and the next fixed
// step reached them through the behaviour list.
TEST(CoreWorldLifetime, ComponentsOfATriggerReceiverGoWithTheirObject) {
    engine::World& w = engine::World::Reset();
    engine::GameObject* zone = w.CreateObject("Zone");
    auto* box = zone->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    engine::GameObject* car = w.CreateObject("Car");
    car->AddComponent<engine::Rigidbody>();
    car->AddComponent<engine::BoxCollider>();
    engine::Handle<engine::AudioSource> sound(car->AddComponent<engine::AudioSource>());
    w.RunFrame(0.02f); // the car overlaps the zone: both receive the enter contact
    ASSERT_NE(sound.Get(), nullptr);

    w.Destroy(car);
    w.RunFrame(0.02f);
    EXPECT_EQ(sound.Get(), nullptr);
    w.RunFrame(0.02f); // a further step must not reach the removed car
    engine::World::Reset();
}

} // namespace
