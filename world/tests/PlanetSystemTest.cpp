/*
 * Checks that the planet system calls its components' hooks in the order they were added, finds
 * components by exact type, and puts off the destruction of objects to the end of the frame.
 * Recorders write into one shared log, which lets a test compare the order across components as a
 * single list.
 */
#include "world/planet/PlanetSystem.h"

#include "world/tests/PlanetScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tavrin::Gameplay::Planet;
using world_test::PlanetScene;

namespace
{
// Outlives a single test, so the test that reads it clears it at the start and again between
// phases.
std::vector<std::string> calls;

class Recorder : public IPlanetComponentInit, public IPlanetComponentUpdate, public IPlanetComponentDisable
{
    ENGINE_TYPE_INLINE(Recorder, engine::Reflected, "WorldTest.Recorder")
public:
    void Init(PlanetSystem*) override { calls.push_back(Name + ".init"); }
    void Update(float delta, PlanetSystem*) override
    {
        EXPECT_FLOAT_EQ(delta, 1.f / 60.f);
        calls.push_back(Name + ".update");
    }
    void Disable(PlanetSystem*) override { calls.push_back(Name + ".disable"); }
    std::string Name = "a";
};

// Has none of the init, update or disable hooks, so the system must pass over it and still reach
// the component after it.
class Plain : public IPlanetComponent
{
    ENGINE_TYPE_INLINE(Plain, engine::Reflected, "WorldTest.Plain")
};
} // namespace

TEST(PlanetSystemTest, InitialisesInListOrderThenUpdatesEveryFrameAndDisables)
{
    calls.clear();
    PlanetScene scene;
    auto* a = scene.Add<Recorder>();
    scene.Add<Plain>();
    auto* b = scene.Add<Recorder>();
    b->Name = "b";
    scene.Initialize();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.init", "b.init"}));
    calls.clear();
    scene.Engine.Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.update", "b.update"}));
    calls.clear();
    scene.Object->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.disable", "b.disable"}));
    EXPECT_EQ(scene.Planet->GetEntityComponent<Recorder>(), a) << "the first of its exact type";
}

TEST(PlanetSystemTest, LookupsAreExactTypeAndMissesFailWithoutAskingOthers)
{
    PlanetScene scene;
    scene.Add<Plain>();
    scene.Initialize();
    Recorder* none = nullptr;
    EXPECT_FALSE(scene.Planet->TryGetEntityComponent(none, true));
    // A miss is a plain false from the Try form above, while this form throws and names the
    // registered type.
    try
    {
        scene.Planet->GetEntityComponent<Recorder>(true);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "No such component WorldTest.Recorder");
    }
}

TEST(PlanetSystemTest, DestroyingThroughTheHostWaitsForTheEndOfTheFrame)
{
    PlanetScene scene;
    scene.Initialize();
    // A Ref yields null once its object is destroyed, which a raw pointer could not show.
    engine::Ref<engine::GameObject> a = scene.Engine->CreateObject("a");
    engine::Ref<engine::GameObject> b = scene.Engine->CreateObject("b");
    struct Probe : engine::Component
    {
        std::function<void()> Check;
        void Update() override { Check(); }
    };
    bool seenAlive = false;
    // The probe looks from inside the frame: it must still see the object during Update, which
    // places the destruction after the updates and not at the start of the next frame.
    scene.Engine->CreateObject("probe")->AddComponent<Probe>()->Check = [&]
    {
        if (a.Get()) seenAlive = true;
    };
    scene.Planet->DestroyObjects({a.Get(), b.Get()});
    EXPECT_TRUE(a.Get());
    scene.Engine.Frames(1);
    EXPECT_TRUE(seenAlive);
    EXPECT_FALSE(a.Get());
    EXPECT_FALSE(b.Get());
}
