/*
 * Checks how component hosts register their components, find them by type and run their life
 * cycle. Small registered types supply known inheritance chains, and workers append their calls to
 * one shared trace. A test fills its hosts first and then calls Start, which registers and
 * initialises the components; lookups, frames and later edits follow. Log captures are opened
 * before Start where registration or updates are expected to report something.
 */
#include "engine/Log.h"
#include "framework/runtime/TickableEntity.h"
#include "framework/tests/Harness.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Every Worker writes here, so the Hosts constructor empties it before each test.
std::vector<std::string> g_trace;

// Has no ENGINE_TYPE and so stands outside the reflected chain of C; it plays the part of an
// interface that can be searched for but is no lookup key.
class Marked
{
public:
    virtual ~Marked() = default;
};

class A : public IEntityComponent
{
    // The second argument names the reflected parent, giving the chain C, B, A. IEntityComponent
    // is a C++ base but does not appear in that chain.
    ENGINE_TYPE(A, engine::Reflected)
};
ENGINE_REGISTER(A, "Test.A")
class B : public A
{
    ENGINE_TYPE(B, A)
};
ENGINE_REGISTER(B, "Test.B")
class C : public B, public Marked
{
    ENGINE_TYPE(C, B)
};
ENGINE_REGISTER(C, "Test.C")
class Lonely : public IEntityComponent
{
    ENGINE_TYPE(Lonely, engine::Reflected)
};
ENGINE_REGISTER(Lonely, "Test.Lonely")

class Income : public TickableEntity
{
    // Income and Army have the same reflected parent, so both claim the TickableEntity key when a
    // host registers base classes. Their ticks are empty because only registration is tested.
    ENGINE_TYPE(Income, TickableEntity)
public:
    float TickTime() const override { return 1; }
    void Tick() override {}
};
ENGINE_REGISTER(Income, "Test.Income")
class Army : public TickableEntity
{
    ENGINE_TYPE(Army, TickableEntity)
public:
    float TickTime() const override { return 10; }
    void Tick() override {}
};
ENGINE_REGISTER(Army, "Test.Army")

class Worker : public IEntityComponentInit,
               public IEntityComponentUpdate,
               public IEntityComponentDisable,
               public IEntityComponentDestroy
{
    ENGINE_TYPE(Worker, engine::Reflected)
public:
    explicit Worker(std::string label = "", bool throwInUpdate = false)
        : Label(std::move(label)), Throws(throwInUpdate)
    {
    }
    void Initialize(EntitySystem*) override { g_trace.push_back(Label + ".Initialize"); }
    void Update(float delta, EntitySystem*) override
    {
        // Only the first update is traced, which keeps the trace independent of the number of
        // frames, while Updates counts them all.
        if (Updates++ == 0) g_trace.push_back(Label + ".Update");
        EXPECT_GT(delta, 0.f);
        // Thrown after the count has gone up, so a failing update still counts as a call.
        if (Throws) throw std::runtime_error("update of " + Label + " failed");
    }
    void Disable() override { g_trace.push_back(Label + ".Disable"); }
    void Destroy() override { g_trace.push_back(Label + ".Destroy"); }
    std::string Label;
    bool Throws;
    int Updates = 0;
};
ENGINE_REGISTER(Worker, "Test.Worker")

// Looks up a component of a host that may not be initialised yet.
class Seeker : public IEntityComponentInit
{
    ENGINE_TYPE(Seeker, engine::Reflected)
public:
    void Initialize(EntitySystem* host) override
    {
        // With true the search goes on to other hosts and throws if none has the type, whereas the
        // lookup below returns null on a miss.
        ExactFound = host->GetEntityComponent<Lonely>(true);
        BaseFound = SystemHandlerExtension::GetEntitySystemComponent<A>(*host->Systems());
    }
    Lonely* ExactFound = nullptr;
    A* BaseFound = nullptr;
};
ENGINE_REGISTER(Seeker, "Test.Seeker")

class PlanetLike : public EntityOf<IEntityComponent>
{
    ENGINE_TYPE(PlanetLike, Entity)
public:
    // With inheritance refused, a C in this host is found as C and not as B or A.
    bool AllowDuplication() const override { return false; }
    bool AllowInheritance() const override { return false; }
    void Initialize(SystemHandler*) override { RegisterComponents(); }
};
ENGINE_REGISTER(PlanetLike, "Test.PlanetLike")

struct Hosts : ::testing::Test
{
    Hosts() { g_trace.clear(); }
    testkit::World W;
};
} // namespace

TEST_F(Hosts, EntitySystemRegistersUnderBaseClassesThePlanetHostOnlyUnderTheExactType)
{
    auto* entities = W.AddHost("Entities");
    auto* planet = W.AddHost<PlanetLike>("Planet");
    C* inEntities = W.Add<C>(entities);
    C* inPlanet = W.Add<C>(planet);
    W.Start();
    EXPECT_EQ(entities->GetEntityComponent<C>(), inEntities);
    EXPECT_EQ(entities->GetEntityComponent<B>(), inEntities);
    EXPECT_EQ(entities->GetEntityComponent<A>(), inEntities);
    EXPECT_EQ(planet->GetEntityComponent<C>(), inPlanet);
    // A miss in this host throws, whereas a local miss in a plain EntitySystem returns null.
    EXPECT_THROW(planet->GetEntityComponent<B>(), std::runtime_error);
    try
    {
        planet->GetEntityComponent<A>();
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "No such component Test.A");
    }
}

TEST_F(Hosts, TwoComponentsOfOneTickingBaseLogTheDuplicateAndTheFirstWins)
{
    auto* host = W.AddHost("Entities");
    Income* income = W.Add<Income>(host);
    Army* army = W.Add<Army>(host);
    engine::LogCapture log;
    W.Start();
    // Income takes its own key and TickableEntity; Army then finds the base key taken, which is
    // logged, but still gets its own key.
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "Duplication of component TickableEntity in Entities!"));
    EXPECT_EQ(host->GetEntityComponent<TickableEntity>(), income);
    EXPECT_EQ(host->GetEntityComponent<Army>(), army);
}

TEST_F(Hosts, InterfacesAreNeverKeysButAreFoundByGetEntitiesOfType)
{
    auto* host = W.AddHost("Entities");
    auto* planet = W.AddHost<PlanetLike>("Planet");
    C* c = W.Add<C>(host);
    C* c2 = W.Add<C>(planet);
    W.Start();
    EXPECT_EQ(host->GetEntityComponent<Marked>(), nullptr);
    EXPECT_EQ(host->GetEntitiesOfType<Marked>(), (std::vector<Marked*>{c}));
    // The search over all hosts returns matches in host order, so c from the first host precedes
    // c2.
    EXPECT_EQ(SystemHandlerExtension::GetEntitiesOfType<Marked>(*W.Registry), (std::vector<Marked*>{c, c2}));
}

TEST_F(Hosts, AMissIsNullLocallyFoundInAnotherHostOrFailsGlobally)
{
    auto* first = W.AddHost("First");
    auto* second = W.AddHost("Second");
    B* b = W.Add<B>(second);
    W.Start();
    EXPECT_EQ(first->GetEntityComponent<B>(false), nullptr);
    EXPECT_EQ(first->GetEntityComponent<B>(true), b);
    B* found = nullptr;
    EXPECT_TRUE(first->TryGetEntityComponent<B>(found, true));
    EXPECT_EQ(found, b);
    try
    {
        first->GetEntityComponent<Lonely>(true);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "No such component Test.Lonely even at GLOBAL SYSTEMS!");
    }
    // A non-null start value, never dereferenced, proves that a failed Try call resets the output
    // to null.
    Lonely* none = reinterpret_cast<Lonely*>(1);
    EXPECT_FALSE(SystemHandlerExtension::TryGetEntitySystemComponent<Lonely>(*W.Registry, none));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(SystemHandlerExtension::GetEntitySystemComponent<Lonely>(*W.Registry), nullptr);
}

TEST_F(Hosts, ExactLookupsWorkFromAnInitialiserWhateverTheHostOrder)
{
    auto* first = W.AddHost("First");
    auto* second = W.AddHost("Second");
    Seeker* seeker = W.Add<Seeker>(first);
    Lonely* lonely = W.Add<Lonely>(second);
    // This B would answer the lookup for A once its host had registered, so the null checked below
    // is down to timing and not to a missing component.
    W.Add<B>(second);
    W.Start();
    EXPECT_EQ(seeker->ExactFound, lonely);
    // a base class needs the other host registered first
    EXPECT_EQ(seeker->BaseFound, nullptr);
}

TEST_F(Hosts, UpdatesStartTheFrameAfterInitialisationAndDisableDestroyFollowListOrder)
{
    auto* host = W.AddHost("Entities");
    W.Add<Worker>(host, "a");
    W.Add<Worker>(host, "b");
    W.Start();
    // Start alone causes no update; the first one needs the frame run below.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Initialize", "b.Initialize"}));
    W.E.Frames(1);
    // Deactivating and destroying are separate steps, so both workers are disabled before either
    // is destroyed.
    host->Owner().SetActive(false);
    // The host is gone after this call, so only the trace may be read from here on.
    W.E->DestroyImmediate(&host->Owner());
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.Initialize", "b.Initialize", "a.Update", "b.Update",
                                                 "a.Disable", "b.Disable", "a.Destroy", "b.Destroy"}));
}

TEST_F(Hosts, AThrowingUpdaterSkipsTheRestOfThatPass)
{
    auto* host = W.AddHost("Entities");
    Worker* first = W.Add<Worker>(host, "first");
    W.Add<Worker>(host, "second", true);
    Worker* third = W.Add<Worker>(host, "third");
    engine::LogCapture log;
    W.Start();
    // Each frame begins again at the top of the list: first runs twice, second throws twice, and
    // third is not reached in either frame.
    W.E.Frames(2);
    EXPECT_EQ(first->Updates, 2);
    EXPECT_EQ(third->Updates, 0);
    // One message per frame shows that a failing component is tried again and not dropped.
    EXPECT_EQ(log.Count("update of second failed"), 2);
}

TEST_F(Hosts, EditingAfterRegistrationKeepsListAndMapInStep)
{
    auto* host = W.AddHost("Entities");
    C* c = W.Add<C>(host);
    W.Start();
    // a refused duplicate is not left behind in the list
    EXPECT_THROW(host->AddEntityComponent(C::StaticType()), std::runtime_error);
    EXPECT_EQ(host->Components().size(), 1u);
    // On a host that has already started, adding registers the component at once, so no second
    // Start is needed.
    host->AddEntityComponent(Lonely::StaticType());
    EXPECT_TRUE(host->HasEntityComponent(Lonely::StaticType()));
    // removing drops every key of the component, base classes too, so none is left dangling
    host->RemoveEntityComponet(c);
    EXPECT_EQ(host->GetEntityComponent<C>(), nullptr);
    EXPECT_EQ(host->GetEntityComponent<A>(), nullptr);
    EXPECT_FALSE(host->HasEntityComponent(B::StaticType()));
}

TEST_F(Hosts, DuplicatesAllowedMeansNoRegistrationAndListWalks)
{
    auto* host = W.AddHost("Entities");
    // Has to be set before Start, because that is when the host decides whether to register.
    host->allowDuplication = true;
    B* first = W.Add<B>(host);
    W.Add<B>(host);
    engine::LogCapture log;
    W.Start();
    EXPECT_FALSE(host->Init());
    EXPECT_EQ(log.Count("Duplication"), 0);
    // Without a map the list is searched in order, so the earlier B wins.
    EXPECT_EQ(host->GetEntityComponent<B>(), first);
    // The list search compares exact types, so a B does not answer for A here.
    EXPECT_EQ(host->GetEntityComponent<A>(), nullptr);
}
