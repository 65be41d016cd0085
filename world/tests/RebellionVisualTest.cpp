/*
 * Checks that the rebellion effect follows the static start and stop events. Once the planet is
 * initialised, a start places one effect object under the planet host, filed under the rebel's
 * region key, and a stop removes it. The events outlive any planet, so listener counts are
 * compared around the life of several scenes. The last test covers the limits on a rebel's
 * strength.
 */
#include "world/effects/RebellionVisual.h"
#include "framework/utils/SphereObject.h"
#include "world/model/GameplayContracts.h"
#include "world/model/Rebel.h"
#include "world/tests/PlanetScene.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Tavrin::Gameplay::Planet;
using Tavrin::Gameplay::Rebellion::Rebel;
using Tavrin::Gameplay::Rebellion::RebellionEvents;

namespace
{
// The fixture planet with the rebellion effect and a rebel for each of two regions.
struct RebellionScene : world_test::PlanetScene
{
    RebellionScene()
    {
        AddImporter();
        Visual = Add<RebellionVisual>();
        Visual->_rebellionFX = "Templates/Effects/Rebellion";
        Visual->_scale = 0.07f;
        Initialize();
        // Read only after Initialize, since the regions come with the planet that the importer
        // loads; at() throws if one is missing.
        auto& regions = Planet->Regions;
        First = std::make_unique<Rebel>(nullptr, regions.at(0).get(), 10, 1.0f);
        Second = std::make_unique<Rebel>(nullptr, regions.at(1).get(), 10, 1.0f);
    }
    // The event is static, so it reaches the listeners of whichever scene is alive, not just those
    // of a scene it is called through.
    static void Start(Rebel& rebel) { RebellionEvents::OnRebellionStarted().Raise(&rebel); }
    static void Stop(Rebel& rebel) { RebellionEvents::OnRebellionStopped().Raise(&rebel); }
    // Counts by name among the host's children, independently of the visual's own map, so an
    // object that lost its map entry is still found. Children that are no longer alive are left
    // out.
    int EffectObjects() const
    {
        int n = 0;
        for (auto& child : Object->Children())
            if (child->IsAlive() && child->Name() == "Rebellion") ++n;
        return n;
    }
    // Null both when the region has no entry and when the entry's object is gone. The rebel must
    // have a region, because its key is read unchecked.
    engine::GameObject* EffectOf(const Rebel& rebel) const
    {
        auto it = Visual->Effects().find(rebel.Region->Key());
        return it == Visual->Effects().end() ? nullptr : it->second.Get();
    }

    RebellionVisual* Visual = nullptr;
    // Members of the derived scene are destroyed before its base, so the rebels go before the
    // planet whose regions they point to.
    std::unique_ptr<Rebel> First;
    std::unique_ptr<Rebel> Second;
};

size_t StartListeners()
{
    return RebellionEvents::OnRebellionStarted().ListenerCount();
}
size_t StopListeners()
{
    return RebellionEvents::OnRebellionStopped().ListenerCount();
}
} // namespace

TEST(RebellionVisualTest, StartStandsTheEffectOnTheRegionAndStopDestroysIt)
{
    RebellionScene scene;
    scene.Start(*scene.First);
    engine::GameObject* effect = scene.EffectOf(*scene.First);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Parent(), scene.Object);
    const glm::vec3 middle = scene.First->Region->MiddlePosition();
    const engine::Transform& t = effect->Transform();
    EXPECT_NEAR(glm::distance(t.LocalPosition(), middle), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(t.LocalScale(), glm::vec3(0.07f)), 0.0f, 1e-6f);
    // The torches must rise out of the globe, not sink into it.
    auto* sphere = effect->GetComponent<SphereObject>();
    ASSERT_TRUE(sphere && sphere->ChildObject);
    // Both vectors have length 1, so the product is the cosine of the angle between them: above
    // 0.99 means within about 8 degrees of straight outward.
    EXPECT_GT(glm::dot(sphere->ChildObject->Transform().Up(), glm::normalize(middle)), 0.99f);

    // Held as a Ref because the raw pointer would dangle after the stop. The map entry must go at
    // once, while the object is checked only after a frame has passed.
    engine::Ref<engine::GameObject> shown(effect);
    scene.Stop(*scene.First);
    EXPECT_TRUE(scene.Visual->Effects().empty());
    scene.Engine.Frames(1);
    EXPECT_FALSE(shown.Get());
    EXPECT_EQ(scene.EffectObjects(), 0);
}

TEST(RebellionVisualTest, RepeatedAndUnmatchedEventsKeepOneEffectPerRebellingRegion)
{
    struct Case
    {
        const char* Name;
        // The lambdas capture nothing, so they convert to this plain pointer and can work only on
        // the scene handed to them.
        void (*Drive)(RebellionScene&);
        int FirstEffects; // effects left on the first region
        int SecondEffects;
    };
    const Case cases[] = {
        {"a second start for the same region",
         [](RebellionScene& s)
         {
             s.Start(*s.First);
             s.Start(*s.First);
         },
         1, 0},
        {"a rebel of the same region, a different object",
         [](RebellionScene& s)
         {
             s.Start(*s.First);
             // This rebel dies when the lambda returns. Effects are matched by region key and not
             // by rebel, so the second start must find the existing one.
             Rebel again(nullptr, s.First->Region, 50, 1.0f);
             s.Start(again);
         },
         1, 0},
        {"a stop for a region without an effect",
         [](RebellionScene& s)
         {
             s.Start(*s.First);
             s.Stop(*s.Second);
         },
         1, 0},
        {"a second stop",
         [](RebellionScene& s)
         {
             s.Start(*s.First);
             s.Stop(*s.First);
             s.Stop(*s.First);
         },
         0, 0},
        {"two regions",
         [](RebellionScene& s)
         {
             s.Start(*s.First);
             s.Start(*s.Second);
             s.Stop(*s.Second);
         },
         1, 0},
        {"a start after the stop",
         [](RebellionScene& s)
         {
             s.Start(*s.First);
             s.Stop(*s.First);
             s.Start(*s.First);
         },
         1, 0},
        {"a rebel without a region",
         [](RebellionScene& s)
         {
             // Without a region there is no key to file an effect under, so both events must pass
             // without creating anything.
             Rebel lost(nullptr, nullptr, 10, 1.0f);
             s.Start(lost);
             s.Stop(lost);
         },
         0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        RebellionScene scene;
        c.Drive(scene);
        // Gives objects destroyed by a stop a frame to disappear before the children are counted.
        scene.Engine.Frames(1);
        EXPECT_EQ(scene.EffectOf(*scene.First) ? 1 : 0, c.FirstEffects);
        EXPECT_EQ(scene.EffectOf(*scene.Second) ? 1 : 0, c.SecondEffects);
        EXPECT_EQ(scene.EffectObjects(), c.FirstEffects + c.SecondEffects) << "no effect left without a key";
    }
}

TEST(RebellionVisualTest, ReleasesTheStaticEventsWhenThePlanetIsDisabledOrDestroyed)
{
    // Taken as a baseline, so the checks hold even if other code already listens to these events.
    const size_t started = StartListeners();
    const size_t stopped = StopListeners();
    {
        RebellionScene scene;
        EXPECT_EQ(StartListeners(), started + 1);
        EXPECT_EQ(StopListeners(), stopped + 1);
        // Disabling the host must unhook the visual immediately: no frame runs before the counts
        // are read.
        scene.Object->SetActive(false);
        EXPECT_EQ(StartListeners(), started);
        EXPECT_EQ(StopListeners(), stopped);
        scene.Start(*scene.First);
        EXPECT_TRUE(scene.Visual->Effects().empty());
    }
    {
        RebellionScene scene;
        scene.Start(*scene.Second);
        // Destruction waits for the end of the frame, so a frame has to run before the listeners
        // can be expected to be gone.
        scene.Engine->Destroy(scene.Object);
        scene.Engine.Frames(1);
        EXPECT_EQ(StartListeners(), started);
        EXPECT_EQ(StopListeners(), stopped);
        // A dead listener here would run on the destroyed component.
        scene.Stop(*scene.Second);
        scene.Start(*scene.First);
    }
    {
        // Torn down with the engine, never disabled on its own: the scene reload path.
        RebellionScene scene;
    }
    EXPECT_EQ(StartListeners(), started);
    EXPECT_EQ(StopListeners(), stopped);
}

TEST(RebelTest, StrengthIsCappedAtAHundredOnEveryWriteButNotBelow)
{
    Rebel rebel(nullptr, nullptr, 150, 1.0f);
    // The constructor applies the cap as well: 150 comes out as 100.
    EXPECT_EQ(rebel.Percents(), 100);
    rebel.SetPercents(95);
    rebel.SetPercents(rebel.Percents() + 10);
    EXPECT_EQ(rebel.Percents(), 100) << "buying at 95 gives 100, not 105";
    rebel.SetPercents(-1);
    EXPECT_EQ(rebel.Percents(), -1) << "the handler ends a rebellion at 0 or below";
    EXPECT_FALSE(rebel.ArmyKey().has_value());
}
