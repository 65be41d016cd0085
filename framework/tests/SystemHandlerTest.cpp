/*
 * Checks how the world's registry starts its systems: their order, one per frame with frame skip,
 * skipped entries, lookups by type, and what a failure leaves behind. Systems made from
 * TraceSystem write their label and frame number to the global g_calls when they are initialised.
 * A test fills the registry, subscribes where needed, calls Start and compares that record.
 * Settings and entries must be in place before Start, because start-up begins inside it.
 */
#include "engine/Log.h"
#include "framework/tests/Harness.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
struct Call
{
    std::string Label;
    long long Frame;
};
std::vector<Call> g_calls;

class TraceSystem : public engine::Component, public ISystem
{
    ENGINE_TYPE(TraceSystem, engine::Component)
public:
    explicit TraceSystem(std::string label = "", bool fail = false) : Label(std::move(label)), Fail(fail) {}
    void Initialize(SystemHandler*) override
    {
        g_calls.push_back({Label, engine::Time::FrameCount()});
        // Thrown after the call is recorded, so a failing system still shows up in Labels().
        if (Fail) throw std::runtime_error("broken system " + Label);
    }
    std::string Label;
    bool Fail;
};
ENGINE_REGISTER(TraceSystem, "Test.TraceSystem")

class OtherSystem : public TraceSystem
{
    // A subtype with the same behaviour. It lets a test look up one class on its own while a
    // lookup for TraceSystem still returns both.
    ENGINE_TYPE(OtherSystem, TraceSystem)
public:
    using TraceSystem::TraceSystem;
};
ENGINE_REGISTER(OtherSystem, "Test.OtherSystem")

class NeverListed : public engine::Component, public ISystem
{
    // A valid system that no test adds to a registry, so a lookup for it has to miss.
    ENGINE_TYPE(NeverListed, engine::Component)
public:
    void Initialize(SystemHandler*) override {}
};
ENGINE_REGISTER(NeverListed, "Test.NeverListed")

// A second host kind, as the planet host is.
class OtherHost : public EntityOf<IEntityComponent>
{
    // The declared base is Entity, which is what lets a lookup for Entity return this host.
    ENGINE_TYPE(OtherHost, Entity)
public:
    bool AllowDuplication() const override { return false; }
    bool AllowInheritance() const override { return false; }
    void Initialize(SystemHandler*) override { RegisterComponents(); }
};
ENGINE_REGISTER(OtherHost, "Test.OtherHost")

struct Registry : ::testing::Test
{
    // g_calls outlives each test, so without this the labels of an earlier test would appear in
    // the next one.
    Registry() { g_calls.clear(); }

    template <class S = TraceSystem> S* AddSystemObject(const std::string& label, bool fail = false)
    {
        engine::GameObject* o = W.E->CreateObject(label);
        auto* s = o->AddComponent<S>(label, fail);
        // The registry is given the object, not the component; one entry can therefore bring in
        // several systems.
        W.Registry->AddSystem(o);
        return s;
    }
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> out;
        for (auto& c : g_calls)
            out.push_back(c.Label);
        return out;
    }
    testkit::World W;
};
} // namespace

TEST_F(Registry, WithoutFrameSkipEverythingIncludingOnInitializedRunsInsideCreation)
{
    AddSystemObject("a");
    AddSystemObject("b");
    int raised = 0;
    // Subscribed before Start, because without frame skip the event is raised inside Start and a
    // later listener would miss it.
    auto c = W.Registry->OnInitialized.Subscribe([&](SystemHandler*) { raised++; });
    W.Start();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(raised, 1);
    W.E.Frames(3);
    EXPECT_EQ(raised, 1);
}

TEST_F(Registry, FrameSkipInitialisesOneSystemPerFrame)
{
    W.Registry->SetHasFrameSkip(true);
    AddSystemObject("a");
    AddSystemObject("b");
    AddSystemObject("c");
    W.Start();
    // Start itself runs "a". "b" and "c" then take one frame each, so the frame numbers of the
    // first and third call differ by 2.
    EXPECT_EQ(g_calls.size(), 1u);
    EXPECT_FALSE(W.Registry->Initialized());
    W.E.Frames(3);
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[2].Frame - g_calls[0].Frame, 2);
    EXPECT_TRUE(W.Registry->Initialized());
}

TEST_F(Registry, TwoSystemsOnOneObjectRunInComponentOrderBeforeTheNextEntry)
{
    engine::GameObject* both = W.E->CreateObject("both");
    both->AddComponent<TraceSystem>("first");
    both->AddComponent<OtherSystem>("second");
    W.Registry->AddSystem(both);
    AddSystemObject("next");
    W.Start();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"first", "second", "next"}));
    // Counts systems, not entries: two on the shared object and one on "next" make 3 from two
    // entries.
    EXPECT_EQ(W.Registry->SystemsCount(), 3);
}

TEST_F(Registry, SwitchedOffEntryIsSkippedButStillFound)
{
    auto* off = AddSystemObject<OtherSystem>("off");
    // Must happen before Start. The entry is then passed over by start-up but stays in the list
    // that the lookups search.
    off->Owner().SetActive(false);
    AddSystemObject("on");
    W.Start();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"on"}));
    EXPECT_EQ(W.Registry->GetSystemOfType<OtherSystem>(), off);
    EXPECT_EQ(W.Registry->GetSystemsOfType<TraceSystem>().size(), 2u);
}

TEST_F(Registry, AMissLeavesTheCacheAndTheCacheAnswersForBaseTypes)
{
    W.AddHost<EntitySystem>("Entities");
    auto* other = W.AddHost<OtherHost>("Planet");
    W.Start();
    // The order of these three lookups matters. The first puts the planet host in the cache, the
    // second misses and must not disturb it, and the third is then answered from the cache instead
    // of from the list.
    EXPECT_EQ(W.Registry->GetSystemOfType<OtherHost>(), other);
    EXPECT_EQ(W.Registry->GetSystemOfType<NeverListed>(), nullptr);
    // an EntitySystem stands first in the list, yet the cached host answers for its base type
    EXPECT_EQ(W.Registry->GetSystemOfType<Entity>(), other);
}

TEST_F(Registry, AThrowingSystemEndsTheStartUpWithoutOnInitialized)
{
    AddSystemObject("a");
    AddSystemObject("broken", true);
    // Stands behind the failing system and must stay uninitialised, even though two more frames
    // run after Start.
    AddSystemObject("c");
    bool raised = false;
    auto c = W.Registry->OnInitialized.Subscribe([&](SystemHandler*) { raised = true; });
    engine::LogCapture log;
    W.Start();
    W.E.Frames(2);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"a", "broken"}));
    EXPECT_FALSE(raised);
    EXPECT_FALSE(W.Registry->Initialized());
    // One error naming the system, its type and the cause, and the engine hears of the failure.
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "The system broken (Test.TraceSystem) could not start: broken system broken"));
    // The same text goes to the log, to Failure() and to the engine's list of failures. Its last
    // part, "broken system broken", is the exception's own message.
    EXPECT_EQ(W.Registry->Failure(),
              "The system broken (Test.TraceSystem) could not start: broken system broken");
    ASSERT_EQ(W.E->Failures().size(), 1u);
    EXPECT_EQ(W.E->Failures()[0], W.Registry->Failure());
}

TEST_F(Registry, WithoutAListNothingStarts)
{
    bool raised = false;
    auto c = W.Registry->OnInitialized.Subscribe([&](SystemHandler*) { raised = true; });
    // No system was added. An empty registry does not count as a finished start, so OnInitialized
    // stays silent instead of being raised at once.
    W.Start();
    EXPECT_FALSE(raised);
    EXPECT_EQ(W.Registry->GetSystemOfType<TraceSystem>(), nullptr);
}
