/*
 * Checks that codes raised on the gameplay bus are counted and saved, that balance lookups return
 * the expected numbers or a clear error, and that a throwing bus listener does not silence the
 * others. The statistics tests add a bus and GlobalEventStatistics to a world, start it and then
 * raise codes. Counts are read through static functions, so no pointer to the statistics object is
 * kept. The balance tests call static lookups too, but need a live TestEngine, whose data
 * directory decides what is found.
 */
#include "SaveTestSupport.h"
#include "framework/economy/BalanceMaster.h"
#include "framework/events/GameplayEventBus.h"
#include "framework/events/GlobalEventStatistics.h"
#include "engine/Log.h"
#include "framework/tests/Harness.h"

#include <gtest/gtest.h>

using namespace savetest;
using Tavrin::Gameplay::GlobalEventStatistics;

namespace
{
// Adds nothing to GameplayEventBus. Being a different registered type, it shows that the
// statistics find a bus by its base class.
class FakeBus : public Tavrin::Gameplay::GameplayEventBus
{
    ENGINE_TYPE(FakeBus, Tavrin::Gameplay::GameplayEventBus)
};
ENGINE_REGISTER(FakeBus, "Test.FakeBus")
} // namespace

TEST(GlobalEventStatisticsTest, CountsEveryCodeFoundThroughTheBusBaseClass)
{
    engine::testing::TestEngine e;
    World w(e);
    auto* bus = w.Add(std::make_unique<FakeBus>());
    w.Add(std::make_unique<GlobalEventStatistics>());
    w.Start();
    // Three of the five raises are "player_fight". The count stays 3, not 4, because
    // "player_fight_win" is counted as a separate code and not as a prefix match.
    for (const char* code : {"player_fight", "player_fight", "player_fight", "player_fight_win", "nuke"})
        bus->OnEventTriggered.Raise(std::string(code));
    EXPECT_EQ(GlobalEventStatistics::PlayerFightsCount(), 3);
    EXPECT_EQ(GlobalEventStatistics::PlayerLevel(), 1);
    EXPECT_EQ(GlobalEventStatistics::CountOf("nuke"), 1);
    // The frames give the save time to be written before OnDisk reads it.
    e.Frames(2);
    auto stored = OnDisk().at("Slot0_GlobalEventStatistics");
    EXPECT_EQ(stored.Find("player_fight")->AsInt(), 3);
    EXPECT_EQ(stored.Find("nuke")->AsInt(), 1);
}

TEST(GlobalEventStatisticsTest, FindsTheBusInAHostInitialisedLater)
{
    testkit::World w;
    // This host is added before the one with the bus, so the statistics start while the bus is not
    // yet initialised. The later raise must still be counted.
    w.Add<GlobalEventStatistics>(w.AddHost("Statistics"));
    auto* bus = w.Add<FakeBus>(w.AddHost("Gameplay"));
    w.Start();
    bus->OnEventTriggered.Raise(std::string("nuke"));
    EXPECT_EQ(GlobalEventStatistics::CountOf("nuke"), 1);
}

TEST(BalanceMasterTest, LawsAndLookups)
{
    using Tavrin::Gameplay::Base::BalanceMaster;
    engine::testing::TestEngine e(GLOBKINS_TEST_DATA_DIR);
    EXPECT_FLOAT_EQ(BalanceMaster::GetValue("geo", 0), 10.f);
    // From 10 at step 0, a factor of 1.5 per step gives 10 * 1.5 * 1.5 = 22.5.
    EXPECT_FLOAT_EQ(BalanceMaster::GetValue("geo", 2), 22.5f);
    EXPECT_FLOAT_EQ(BalanceMaster::GetValue("arith", 3), 1.75f);
    EXPECT_FLOAT_EQ(BalanceMaster::GetValue("dup", 0), 1.f); // the earlier group wins
    try
    {
        BalanceMaster::GetValue("nope", 1);
        FAIL();
    }
    catch (const std::exception& ex)
    {
        EXPECT_STREQ(ex.what(), "Entry with id nope is not found!");
    }
}

TEST(BalanceMasterTest, MissingAssetSaysSo)
{
    using Tavrin::Gameplay::Base::BalanceMaster;
    engine::testing::TempDir empty;
    engine::testing::TestEngine e(empty.Path());
    // The inner catch checks the message and rethrows, so that EXPECT_THROW can check the type as
    // well.
    EXPECT_THROW(
        {
            try
            {
                BalanceMaster::GetValue("costmult", 1);
            }
            catch (const std::exception& ex)
            {
                EXPECT_STREQ(ex.what(), "Balance file is not found!");
                throw;
            }
        },
        std::runtime_error);
}

TEST(DataBalanceTest, CommittedTableHasTheIdsTheGameReads)
{
    using Tavrin::Gameplay::Base::BalanceMaster;
    engine::testing::TestEngine e;
    for (const char* id : {"costmult", "incomemult", "rebellionmult"})
        EXPECT_NE(BalanceMaster::GetEntry(id), nullptr) << id;
}

TEST(GameplayEventBusTest, AFailingListenerIsLoggedAndTheOthersStillHear)
{
    engine::testing::TestEngine e;
    FakeBus bus;
    // Declared before the connections, so it is destroyed after the listeners that write to it.
    std::vector<std::string> heard;
    engine::ScopedConnection first =
        bus.OnEventTriggered.Subscribe([&](const std::string& code, const Tavrin::Gameplay::EventArgs&)
                                       { heard.push_back("first " + code); });
    engine::ScopedConnection faulty = bus.OnEventTriggered.Subscribe(
        [](const std::string&, const Tavrin::Gameplay::EventArgs&) { throw std::runtime_error("broken listener"); });
    engine::ScopedConnection last =
        bus.OnEventTriggered.Subscribe([&](const std::string& code, const Tavrin::Gameplay::EventArgs& args)
                                       { heard.push_back("last " + code + std::to_string(args.size())); });
    engine::LogCapture log;
    EXPECT_NO_THROW(bus.OnEventTriggered.Raise("nuke", {std::string("a"), 2}));
    // The "2" in "last nuke2" is the number of arguments, which shows that they still arrive after
    // the faulty listener threw.
    EXPECT_EQ(heard, (std::vector<std::string>{"first nuke", "last nuke2"}));
    EXPECT_TRUE(log.Contains("broken listener"));
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 1);
}
