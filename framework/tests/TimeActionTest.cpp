/*
 * Checks the life of a countdown from request to expiry, and how the table of countdowns is saved
 * and loaded. An Owner raises a TimeAction through its request event, and the handler files it
 * under its type. Each Update takes the passed seconds off, runs the callback of what has expired
 * and tells the first owner of that type. Loading hands the saved countdowns back to the owners,
 * which attach their callbacks again. The world has to be started before a request is raised,
 * since the handler listens only from then on.
 */
#include "SaveTestSupport.h"
#include "engine/Log.h"
#include "framework/timeactions/TimeActionHandler.h"

#include <gtest/gtest.h>

using namespace savetest;
using namespace Tavrin::Gameplay::TimeActions;

namespace
{
class Owner : public ITimeActionSystem
{
    ENGINE_TYPE(Owner, engine::Reflected)
public:
    void Load(TimeActionList& list) override
    {
        if (Order) Order->push_back(TypeName);
        Loaded = list;
        // Loaded countdowns come back without the callback they were started with, so the owner
        // has to attach one here or their end would go unnoticed.
        for (auto& a : list)
            a->SetCallback([this](TimeAction&) { Finished++; });
    }
    void UpdateData(TimeActionList& list) override { Updates++, Current = list.size(); }
    engine::Event<std::shared_ptr<TimeAction>>& OnTimeActionRequest() override { return _request; }
    std::string TimeActionType() const override { return TypeName; }
    void Start(float seconds, TimeAction::Callback cb = nullptr)
    {
        // The fixed payload lets the reload test check that the data survives saving.
        _request.Raise(
            std::make_shared<TimeAction>(TypeName, seconds, std::move(cb), engine::Value("payload")));
    }
    std::string TypeName = "inspection";
    TimeActionList Loaded;
    int Updates = 0, Finished = 0;
    size_t Current = 0;
    std::vector<std::string>* Order = nullptr; // where loads are recorded, when set

private:
    engine::Event<std::shared_ptr<TimeAction>> _request;
};
ENGINE_REGISTER(Owner, "Test.TimeOwner")

struct TimeFixture : ::testing::Test
{
    engine::testing::TestEngine E;
    // The order of these members matters: the world needs the engine, and the handler and owner
    // are added to the world as they are initialised.
    World W{E};
    TimeActionHandler* Handler = W.Add(std::make_unique<TimeActionHandler>());
    Owner* First = W.Add(std::make_unique<Owner>());
};
} // namespace

TEST_F(TimeFixture, ExpiresOnlyWhenTimeLeftDropsBelowZero)
{
    W.Start();
    int done = 0;
    First->Start(2.f, [&](TimeAction&) { done++; });
    // Four updates of 0.5 bring 2 seconds to exactly 0, which is not below zero, so the countdown
    // stays in the table. The fifth takes it to -0.5 and ends it.
    for (int i = 0; i < 4; ++i)
        Handler->Update(0.5f, W.Host);
    EXPECT_EQ(done, 0);
    EXPECT_FLOAT_EQ((*Handler->Actions("inspection"))[0]->Value(), 0.f);
    Handler->Update(0.5f, W.Host);
    EXPECT_EQ(done, 1);
    // The owner is told after the removal, so the list it sees is already empty.
    EXPECT_EQ(First->Current, 0u);
}

TEST_F(TimeFixture, ZeroDurationExpiresInItsFirstUpdateAndHasAValue)
{
    W.Start();
    int done = 0;
    First->Start(0.f,
                 [&](TimeAction& a)
                 {
                     done++;
                     // A NaN would fail this comparison, so it also shows that a duration of zero
                     // still gives a usable value.
                     EXPECT_LT(a.Value(), 0.f);
                 });
    Handler->Update(0.016f, W.Host);
    EXPECT_EQ(done, 1);
}

TEST_F(TimeFixture, CallbackThatStartsACountdownDoesNotBreakTheWalk)
{
    W.Start();
    // The request is raised while the handler is walking the same list. The 0.1 countdown ends,
    // its callback adds one of 1 second and the 5 second one remains, which makes two.
    First->Start(0.1f, [&](TimeAction&) { First->Start(1.f); });
    First->Start(5.f);
    Handler->Update(0.2f, W.Host);
    ASSERT_EQ(Handler->Actions("inspection")->size(), 2u);
    // the new one counts from the next update
    EXPECT_FLOAT_EQ(Handler->Actions("inspection")->back()->CurrentTime(), 1.f);
}

TEST_F(TimeFixture, SecondOwnerOfATypeCanRequestButOnlyTheFirstIsTold)
{
    // Has the same type as First. Both can raise requests, but updates for the type go to the
    // owner added first.
    auto* second = W.Add(std::make_unique<Owner>());
    W.Start();
    second->Start(3.f);
    Handler->Update(0.1f, W.Host);
    EXPECT_EQ(First->Updates, 1);
    EXPECT_EQ(second->Updates, 0);
}

TEST_F(TimeFixture, TableIsStoredEveryFiveSecondsAndReloadedWithoutCallbacks)
{
    W.Start();
    First->Start(10.f, [](TimeAction&) {});
    for (int i = 0; i < 300; ++i) // 5 s of frames: the table is queued, then flushed
        E.Frames(1);
    E->Shutdown();
    auto disk = OnDisk();
    ASSERT_TRUE(disk.count("Slot0_TimeActions"));

    engine::testing::TestEngine again;
    // Stands in for a second session: the file is copied into the new engine's data directory
    // before its world starts and loads it.
    std::filesystem::copy_file(E.Data.Path() / "save.json", again.Data.Path() / "save.json");
    World w2(again);
    w2.Add(std::make_unique<TimeActionHandler>());
    auto* owner = w2.Add(std::make_unique<Owner>());
    w2.Start();
    ASSERT_EQ(owner->Loaded.size(), 1u);
    // About 5 of the 10 seconds had run when the table was stored.
    EXPECT_NEAR(owner->Loaded[0]->CurrentTime(), 5.f, 0.05f);
    EXPECT_EQ(owner->Loaded[0]->Data().AsString(), "payload");
}

TEST_F(TimeFixture, CountdownsWithoutAnOwnerAreKeptAndDoNotStopTheOthers)
{
    engine::LogCapture log;
    W.Start();
    engine::Value::Map table;
    // No owner in this world has the type "battle".
    table["battle"] = engine::Value::List{TimeAction("battle", 4.f, nullptr, {}).ToSaveValue()};
    table["inspection"] = engine::Value::List{TimeAction("inspection", 4.f, nullptr, {}).ToSaveValue()};
    Handler->Load(SaveData("TimeActions", engine::Value(table), 0));
    Handler->Update(1.f, W.Host);
    Handler->Update(1.f, W.Host);
    // Without an owner the countdown is kept but frozen at 4, while "inspection" goes from 4 to 2
    // in the two updates.
    EXPECT_FLOAT_EQ((*Handler->Actions("battle"))[0]->CurrentTime(), 4.f);
    EXPECT_FLOAT_EQ((*Handler->Actions("inspection"))[0]->CurrentTime(), 2.f);
    // Reported once, not again on each update.
    EXPECT_EQ(log.Count("No owner for saved countdowns of type 'battle'"), 1);
}

TEST_F(TimeFixture, ASecondInitializeOrTheHandlersEndLeavesNoListenerOnTheOwners)
{
    W.Start();
    // A second call must replace the first subscription. With two listeners, a single request
    // would create two countdowns.
    Handler->Initialize(W.Host);
    EXPECT_EQ(First->OnTimeActionRequest().ListenerCount(), 1u);
    First->Start(3.f);
    EXPECT_EQ(Handler->Actions("inspection")->size(), 1u) << "one request, one countdown";

    W.Host->RemoveEntityComponet(Handler);
    EXPECT_EQ(First->OnTimeActionRequest().ListenerCount(), 0u);
    First->Start(3.f); // would reach the removed handler
}

TEST_F(TimeFixture, TheTableComesBackInTheOrderItWasBuiltAndOldMapSavesStillLoad)
{
    auto types = [](const engine::Value& table)
    {
        std::vector<std::string> out;
        for (auto& entry : table.AsList())
            out.push_back(entry.Find("Type")->AsString());
        return out;
    };
    std::vector<std::string> loadOrder;
    auto add = [&](World& w, const char* type)
    {
        auto owner = std::make_unique<Owner>();
        owner->TypeName = type;
        owner->Order = &loadOrder;
        Owner* added = w.Add(std::move(owner));
        w.Host->allowDuplication = true; // two owners of one class, each of its own countdown type
        return added;
    };
    // Set before Start, so that the handler files this owner under the new name.
    First->TypeName = "zeta";
    Owner* second = add(W, "alpha");
    W.Start();
    First->Start(10.f);
    second->Start(20.f);
    const engine::Value saved = Handler->GetData().Data;
    ASSERT_TRUE(saved.IsList());
    // The names are picked so that alphabetical order would swap them; only a table that keeps its
    // build order passes.
    EXPECT_EQ(types(saved), (std::vector<std::string>{"zeta", "alpha"}));

    engine::testing::TestEngine again;
    World w2(again);
    auto* handler = w2.Add(std::make_unique<TimeActionHandler>());
    add(w2, "zeta");
    add(w2, "alpha");
    w2.Start();
    // Drops whatever Start recorded, leaving only the explicit Load below to be compared.
    loadOrder.clear();
    handler->Load(SaveData("TimeActions", saved, 0));
    EXPECT_EQ(types(handler->GetData().Data), (std::vector<std::string>{"zeta", "alpha"}));
    EXPECT_EQ(loadOrder, (std::vector<std::string>{"zeta", "alpha"}));
    ASSERT_NE(handler->Actions("zeta"), nullptr);
    EXPECT_EQ(handler->Actions("zeta")->size(), 1u);

    // A save of an earlier version: a map from type to list.
    engine::Value::Map old;
    old["zeta"] = engine::Value::List{TimeAction("zeta", 4.f, nullptr, {}).ToSaveValue()};
    // A type with an empty list still keeps its entry in the table after loading.
    old["alpha"] = engine::Value::List{};
    handler->Load(SaveData("TimeActions", engine::Value(old), 0));
    ASSERT_NE(handler->Actions("zeta"), nullptr);
    EXPECT_FLOAT_EQ((*handler->Actions("zeta"))[0]->CurrentTime(), 4.f);
    // The old map carries no build order, so the types come back sorted by key. The 4 second
    // countdown has also replaced the 10 second one loaded before.
    EXPECT_EQ(types(handler->GetData().Data), (std::vector<std::string>{"alpha", "zeta"}));
}

TEST_F(TimeFixture, ANewCountdownIsStoredAtOnceNotAtTheNextPeriodicStore)
{
    W.Start();
    int stores = 0;
    // Subscribed after Start so that stores made during start-up are not counted. Update is not
    // called here, so the periodic store cannot be the cause.
    engine::ScopedConnection stored = Handler->OnDataChanged().Subscribe([&](auto*) { stores++; });
    First->Start(60.f);
    EXPECT_EQ(stores, 1) << "a quit right after the payment keeps the countdown";
    const auto saved = Handler->GetData().Data.AsList();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].Find("Actions")->AsList().size(), 1u);
}
