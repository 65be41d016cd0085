/*
 * Checks small helpers: the singleton base, keyed coroutines, an object shown by conditions,
 * object pools, random picks, delayed destruction and advert requests. Most tests build objects on
 * the fixture's engine, act on them and run a few frames where the effect needs time to show. The
 * engine uses the test data directory, which the pools need for their item template.
 */
#include "engine/Log.h"
#include "framework/adverts/AdRequest.h"
#include "framework/tests/Harness.h"
#include "framework/utils/AnimationEventDestroy.h"
#include "framework/utils/DictionaryPool.h"
#include "framework/utils/ObjectCoroutine.h"
#include "framework/utils/Pool.h"
#include "framework/utils/Singleton.h"
#include "framework/utils/SphereObject.h"
#include "framework/utils/Utils.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Counts its Init calls, so a test can tell one set-up from two.
class Store : public Tavrin::Gameplay::Base::Singleton<Store>
{
    ENGINE_TYPE_INLINE(Store, engine::Component, "Test.Store")
public:
    void Init() override { Inits++; }
    int Inits = 0;
};

class QuitProbe : public engine::Component
{
public:
    void OnApplicationQuit() override
    {
        // Asked for first and counted afterwards, so that a store wrongly created by this call
        // would show up in the count.
        Seen = Store::Instance();
        Objects = int(engine::Engine::Current().FindObjectsOfType<Store>(true).size());
    }
    // Starts as a dummy non-null pointer, and Objects at -1, so the checks fail if the quit hook
    // did not run.
    static inline Store* Seen = reinterpret_cast<Store*>(1);
    static inline int Objects = -1;
};

class Pooled : public engine::Component
{
    ENGINE_TYPE(Pooled, engine::Component)
};
ENGINE_REGISTER(Pooled, "Test.Pooled")

class Keyed : public DictionaryObject
{
    ENGINE_TYPE(Keyed, DictionaryObject)
};
ENGINE_REGISTER(Keyed, "Test.Keyed")

engine::Routine Count(int& n)
{
    // Adds one at once when started and one more per frame, and ends only when stopped. The
    // counter is held by reference, so it must live as long as the routine runs.
    while (true)
    {
        n++;
        co_await engine::NextFrame();
    }
}

struct Utilities : ::testing::Test
{
    engine::testing::TestEngine E{GLOBKINS_TEST_DATA_DIR};
};
} // namespace

TEST_F(Utilities, ASecondSingletonDestroysItselfAndTheFirstStaysAlsoWhenFoundBeforeItsHook)
{
    engine::GameObject* first = E->CreateObject("First");
    first->SetActive(false);
    Store* store = first->AddComponent<Store>();
    first->SetActive(true);
    EXPECT_EQ(Store::Instance(), store);
    engine::GameObject* second = E->CreateObject("Second");
    second->AddComponent<Store>();
    // The duplicate takes its whole object with it, and the first store must not be initialised
    // again.
    E.Frames(1);
    EXPECT_EQ(E->Find("Second"), nullptr);
    EXPECT_EQ(Store::Instance(), store);
    EXPECT_EQ(store->Inits, 1);
}

TEST_F(Utilities, SingletonIsCreatedOnDemandButNotDuringQuit)
{
    Store* made = Store::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Owner().Name(), "Store");
    EXPECT_EQ(made->Inits, 1);
    // Removes the store so that Instance() would have to create a new one during the quit.
    E->DestroyImmediate(&made->Owner());
    E->CreateObject("Probe")->AddComponent<QuitProbe>();
    E->Shutdown();
    EXPECT_EQ(QuitProbe::Seen, nullptr);
    EXPECT_EQ(QuitProbe::Objects, 0);
}

TEST_F(Utilities, AKeyedRoutineReplacesOnlyItsOwnKey)
{
    engine::GameObject* owner = E->CreateObject("Owner");
    ObjectCoroutine* host = ObjectCoroutine::CreateFor(owner->Transform());
    EXPECT_EQ(host->Owner().Name(), "CoroutineHelper");
    EXPECT_EQ(host->Owner().Parent(), owner);
    engine::Transform& a = E->CreateObject("a")->Transform();
    engine::Transform& b = E->CreateObject("b")->Transform();
    int first = 0, second = 0, other = 0;
    host->StartNew(Count(first), &a);
    host->StartNew(Count(other), &b);
    // Replaces the routine under "a", which had counted once at its start. After two frames
    // "second" and "other" stand at 1 + 2 = 3, while "first" stays at 1.
    host->StartNew(Count(second), &a);
    E.Frames(2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 3);
    EXPECT_EQ(other, 3);
    host->StopFor(&b);
    // Stopping a key that has no running routine any more does nothing.
    host->StopFor(&b);
    E.Frames(1);
    EXPECT_EQ(other, 3);
    // "second" reached 4 in the frame before. It is still 4 after the next one, because this call
    // stopped it although its key was not named.
    host->StartNew(Count(first), true); // stops every routine first
    E.Frames(1);
    EXPECT_EQ(second, 4);
}

TEST_F(Utilities, SphereObjectShowsOnlyWhileAllConditionsHold)
{
    auto* sphere = E->CreateObject("Globkin")->AddComponent<SphereObject>();
    sphere->ActiveConditions = {true, false, true};
    engine::LogCapture log;
    // Condition 1 is still false, so setting condition 0 leads to the object being hidden.
    sphere->SetActive(0, true);
    EXPECT_FALSE(sphere->Owner().ActiveSelf());
    sphere->SetActive(1, true);
    EXPECT_TRUE(sphere->Owner().ActiveSelf());
    // The indices just outside the valid range 0 to 2. A rejected call must leave the object
    // visible even though it passes false.
    for (int bad : {-1, 3})
    {
        log.Clear();
        sphere->SetActive(bad, false);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Not enough conditions!")) << bad;
        EXPECT_TRUE(sphere->Owner().ActiveSelf());
    }
    sphere->ExecuteRotate(false); // at the centre: no direction, no NaN
    glm::quat q = sphere->Transform().LocalRotation();
    EXPECT_FALSE(std::isnan(q.w) || std::isnan(q.x));
}

TEST_F(Utilities, PoolsHandOutCopiesAndRefuseUnknownKeys)
{
    auto* pool = E->CreateObject("Pool")->AddComponent<Pool<Pooled>>();
    // An empty pool returns null; this kind of pool does not make items on demand.
    EXPECT_EQ(pool->Pop(), nullptr);
    auto items = pool->Create(2, "Templates/Item");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0]->Owner().ActiveSelf());
    // Items are handed out in the order they were made. Pop switches the item on and leaves 2 - 1
    // = 1 free.
    Pooled* popped = pool->Pop();
    EXPECT_EQ(popped, items[0]);
    EXPECT_TRUE(popped->Owner().ActiveSelf());
    EXPECT_EQ(pool->FreeCount(), 1);

    auto* keyed = E->CreateObject("Keyed")->AddComponent<DictionaryPool<Keyed>>();
    // This pool makes an item from the template when none is free and writes the key into it. The
    // new item is handed out directly, so the free count is 0.
    Keyed* k = keyed->Pop("flag", "Templates/Item");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->Key, "flag");
    EXPECT_EQ(keyed->FreeCount("flag"), 0);
    keyed->Push("flag", k);
    EXPECT_EQ(keyed->FreeCount("flag"), 1);
    try
    {
        // Nothing was ever made under "hat", so the push is refused with a message that quotes the
        // key.
        keyed->Push("hat", k);
        FAIL();
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_NE(std::string(e.what()).find("\"hat\""), std::string::npos);
    }

    // Items made before the pool starts stay in it.
    auto* early = E->CreateObject("Early")->AddComponent<DictionaryPool<Keyed>>();
    early->Create("flag", "Templates/Item");
    E.Frames(1);
    EXPECT_EQ(early->FreeCount("flag"), 1);
    Keyed* made = early->Pop("flag", "Templates/Item");
    // Still one item: Pop handed out the one made earlier and did not build a second.
    EXPECT_EQ(early->Owner().GetComponentsInChildren<Keyed>(true).size(), 1u);
    EXPECT_EQ(made->Key, "flag");
}

TEST_F(Utilities, RandomHelpersAndSelfDestroy)
{
    using Tavrin::Gameplay::Utils::Utils;
    // With a single element the random pick has a known result.
    std::vector<int> one{7};
    EXPECT_EQ(Utils::RandomElement(one), 7);
    EXPECT_THROW(Utils::RandomElement(std::vector<int>{}), std::out_of_range);
    float r = Utils::RandomRange({2.f, 3.f});
    EXPECT_GE(r, 2.f);
    EXPECT_LE(r, 3.f);
    auto* fx = E->CreateObject("Fx")->AddComponent<AnimationEventDestroy>();
    fx->DestroyObject();
    // The object is looked up after a frame, which gives the destruction time to take effect.
    E.Frames(1);
    EXPECT_EQ(E->Find("Fx"), nullptr);
}

TEST_F(Utilities, AdvertRequestsWithoutServerOrRewardDoNothing)
{
    struct Raiser : Tavrin::SDK::IRewardADRequestable
    {
        engine::Event<const std::shared_ptr<Tavrin::SDK::AdRequest>&> Requests;
        engine::Event<const std::shared_ptr<Tavrin::SDK::AdRequest>&>& OnRewardADRequest() override
        {
            return Requests;
        }
    } raiser;
    bool rewarded = false;
    auto request = std::make_shared<Tavrin::SDK::AdRequest>("nuke");
    request->OnReward = [&] { rewarded = true; };
    // Nobody listens to this event, so the request goes nowhere and the reward is not given.
    raiser.OnRewardADRequest().Raise(request);
    EXPECT_FALSE(rewarded);
    Tavrin::SDK::AdRequest empty("spin_offer");
    // No OnReward was set, so Reward has to cope with a missing callback.
    EXPECT_NO_THROW(empty.Reward());
    request->Reward();
    EXPECT_TRUE(rewarded);
}
