/*
 * Checks when tickable entities tick and how the game state switches them on and off. The test
 * entities store the level time of each tick, and the tests step time in fixed frames and compare
 * those times or their number. Ticking can be switched directly with SetIsTicking, or by
 * GlobalTickSystem, which looks up the current state of the GameStateHandler in a table of rows.
 */
#include "framework/runtime/GlobalTickSystem.h"
#include "framework/runtime/TickableEntity.h"
#include "framework/states/GameStateHandler.h"
#include "framework/tests/Harness.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
using Tavrin::Gameplay::Controllers::GlobalTickSystem;

class IncomeHandler : public TickableEntity
{
    ENGINE_TYPE(IncomeHandler, TickableEntity)
public:
    explicit IncomeHandler(float interval = 1) : Interval(interval) {}
    float TickTime() const override { return Interval; }
    void Tick() override { Ticks.push_back(engine::Time::TimeSinceLevelLoad()); }
    float Interval;
    std::vector<double> Ticks;
};
ENGINE_REGISTER(IncomeHandler, "Test.Ticks.IncomeHandler")

class ArmyRestorer : public IncomeHandler
{
    // A separate class because the state table names its exceptions by class. It derives from
    // IncomeHandler, yet an exception for "IncomeHandler" does not cover it.
    ENGINE_TYPE(ArmyRestorer, IncomeHandler)
public:
    using IncomeHandler::IncomeHandler;
};
ENGINE_REGISTER(ArmyRestorer, "Test.Ticks.ArmyRestorer")

struct Ticking : ::testing::Test
{
    // Keeps the long frames used here from being cut down to a smaller maximum, which would shift
    // the tick times.
    Ticking() { W.E->Time().MaximumDeltaTime = 10; }
    testkit::World W;
};
} // namespace

TEST_F(Ticking, EachIntervalCountsFromThePreviousTickAndTheDueFrameItselfWaits)
{
    struct Case
    {
        float Interval;
        float Frame;
        int Frames;
        std::vector<double> Expected;
    };
    // With interval 1 and frames of 0.4, the first frame ticks at 0.4 and the next tick is due at
    // 1.4; the first frame after that is 1.6, then 2.8 after 2.6. With 0.5 and 0.25, the tick at
    // 0.25 makes 0.75 due, but the frame at exactly 0.75 waits, so the tick comes at 1.0.
    for (const Case& c : {Case{1.f, 0.4f, 7, {0.4, 1.6, 2.8}}, Case{0.5f, 0.25f, 4, {0.25, 1.0}}})
    {
        // Each case needs its own world so that level time starts from zero again.
        testkit::World w;
        w.E->Time().MaximumDeltaTime = 10;
        auto* t = w.Add<IncomeHandler>(w.AddHost("Entities"), c.Interval);
        w.Start();
        w.E.Frames(c.Frames, c.Frame);
        ASSERT_EQ(t->Ticks.size(), c.Expected.size()) << "interval " << c.Interval;
        for (size_t i = 0; i < c.Expected.size(); ++i)
            EXPECT_NEAR(t->Ticks[i], c.Expected[i], 1e-6);
    }
}

TEST_F(Ticking, ResetTickRearmsOnEverySwitchEvenToTheSameValue)
{
    auto* host = W.AddHost("Entities");
    auto* reset = W.Add<IncomeHandler>(host, 1.f);
    auto* plain = W.Add<ArmyRestorer>(host, 1.f);
    reset->ResetTick = true;
    W.Start();
    W.E.Frames(1, 0.5f); // both tick at 0.5, due after 1.5
    reset->SetIsTicking(false);
    plain->SetIsTicking(false);
    W.E.Frames(4, 0.5f); // a long pause: t = 2.5
    // Switching on at 2.5 moves the due time of "reset" to 3.5. "plain" keeps its old due time of
    // 1.5, which has long passed, so it alone ticks in the frame at 3.0.
    reset->SetIsTicking(true);
    plain->SetIsTicking(true);
    W.E.Frames(1, 0.5f); // t = 3.0
    EXPECT_EQ(plain->Ticks.size(), 2u);
    EXPECT_EQ(reset->Ticks.size(), 1u);
    reset->SetIsTicking(true); // re-arms to 4.0 although nothing changed
    W.E.Frames(2, 0.5f);       // t = 4.0: not strictly later yet
    EXPECT_EQ(reset->Ticks.size(), 1u);
    W.E.Frames(1, 0.5f);
    EXPECT_EQ(reset->Ticks.size(), 2u);
}

TEST_F(Ticking, TheStateTableSwitchesTickingPerStateWithExceptions)
{
    auto* host = W.AddHost("Entities");
    auto* source = W.Add<testkit::NamedSource>(host);
    auto* ticks = W.Add<GlobalTickSystem>(host);
    auto* handler = W.Add<Tavrin::GameStates::GameStateHandler>(host);
    auto* income = W.Add<IncomeHandler>(host, 1.f);
    auto* army = W.Add<ArmyRestorer>(host, 1.f);
    handler->SetStateGraph(
        testkit::MakeGraph({{"start", "Idle"},
                            {"nodes",
                             {{{"name", "Idle"}, {"to", {{"menu", "Menu"}, {"other", "Unlisted"}}}},
                              {{"name", "Menu"}, {"to", {{"back", "Idle"}}}},
                              {{"name", "Unlisted"}, {"to", {{"back", "Idle"}}}}}}}));
    // A row holds the state names, the exceptions by class name, and the switch for entities
    // without an exception.
    GlobalTickSystem::TickStateData idle{{"Idle"}, {}, true};
    GlobalTickSystem::TickStateData menu{{"Menu"}, {{"IncomeHandler", true}}, false};
    // Repeats both states with ticking off. If this row won over the earlier ones, the checks for
    // Idle and for income in Menu would fail; the first matching row decides.
    GlobalTickSystem::TickStateData shadowed{{"Menu", "Idle"}, {}, false};
    ticks->StateTable() = {idle, menu, shadowed};
    W.Start();
    // the tick switch stands before the handler, so it heard the start state
    EXPECT_TRUE(income->IsTicking());
    EXPECT_TRUE(army->IsTicking());
    source->Raise("menu");
    EXPECT_TRUE(income->IsTicking());
    EXPECT_FALSE(army->IsTicking());
    source->Raise("back");
    // Idle switches both on again first. "Unlisted" then has no row in the table, and that stops
    // both.
    source->Raise("other");
    EXPECT_FALSE(income->IsTicking());
    EXPECT_FALSE(army->IsTicking());
}
