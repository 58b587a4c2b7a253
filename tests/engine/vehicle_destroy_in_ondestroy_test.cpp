// An object destroyed from another object's OnDestroy gets its own callbacks and leaves its parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace {

// Lives outside the components so that the entries outlast the destroyed objects; the test empties
// it before use.
std::vector<std::string> gCalls;

class Dropper : public engine::Behaviour {
    ENGINE_COMPONENT(Dropper)
public:
    // Kept as a handle because Get() returns null once the target is gone, and OnDestroy then
    // skips it.
    engine::ObjectHandle other; // destroyed when this one goes
    void OnDestroy() override {
        gCalls.push_back(gameObject().Name() + ".OnDestroy");
        if (engine::GameObject* o = other.Get()) {
            gameObject().world().Destroy(o);
        }
    }
};

TEST(VehicleWorldDestroy, AnObjectDestroyedByOnDestroyIsRemovedWithItsCallbacksAndUnlinked) {
    gCalls.clear();
    engine::World& w = engine::World::Reset();
    engine::GameObject* keeper = w.CreateObject("Keeper");
    engine::GameObject* jet = w.CreateObject("Jet", &keeper->transform());
    jet->AddComponent<Dropper>();
    engine::GameObject* car = w.CreateObject("Car");
    // Only the car has a target. The jet's own handle stays empty, so its OnDestroy logs and the
    // chain ends there.
    car->AddComponent<Dropper>()->other = jet;
    engine::ObjectHandle jetHandle(jet);
    w.RunFrame(0.02f);

    w.Destroy(car);
    w.RunFrame(0.02f);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Car.OnDestroy", "Jet.OnDestroy"}));
    EXPECT_EQ(jetHandle.Get(), nullptr);
    EXPECT_EQ(keeper->transform().ChildCount(), 0);
    EXPECT_EQ(w.Find("Jet"), nullptr);
    // Three objects were made, and the keeper alone is left.
    EXPECT_EQ(w.ObjectCount(), 1u);
    engine::World::Reset();
}

} // namespace
