// Gameplay codes into analytics events: the table of every code with its parameters, what a code whose
// arguments do not fit does, the debug lines, and the features that report codes of their own.
#include "services/gameanalytics/AnalyticEvents.h"
#include "GameSideFixture.h"
#include "conquest/economy/IncomeHandler.h"
#include "framework/events/GlobalEventStatistics.h"
#include "services/gameanalytics/AnalyticSources.h"
#include "services/gameanalytics/BaseAnalyticEntity.h"
#include "world/model/Country.h"
#include "world/model/Region.h"

using Tavrin::Gameplay::EventArgs;
using namespace Tavrin::SDK;
namespace Countries = Tavrin::Gameplay::Countries;

namespace
{
// Stands in for a feature that reports through its own event rather than the bus. The getter
// returns the public member by reference, so a test raises the very event that the analytics
// subscribed to.
struct Tutorial : ITutorialAnalyticsSource
{
    ENGINE_TYPE_INLINE(Tutorial, engine::Reflected, "tests.Tutorial")
    engine::Event<int> Completed;
    engine::Event<int>& OnTutorialCompleted() override { return Completed; }
};
// Raises the skin type first and the key second: "Face", "smile" becomes skin_type and key in that
// order.
struct SkinShop : ISkinAnalyticsSource
{
    ENGINE_TYPE_INLINE(SkinShop, engine::Reflected, "tests.SkinShop")
    engine::Event<const std::string&, const std::string&> Purchased;
    engine::Event<const std::string&, const std::string&>& OnSkinPurchased() override { return Purchased; }
};
// The one source here that names the code itself and brings its own arguments, so it can ask for a
// code that no event component handles.
struct Offer : IAnalyticEventsTracker
{
    ENGINE_TYPE_INLINE(Offer, engine::Reflected, "tests.Offer")
    engine::Event<const std::string&, const EventArgs&> Requested;
    engine::Event<const std::string&, const EventArgs&>& OnAnaliticsEventSendingRequested() override
    {
        return Requested;
    }
};
struct Missions : IMissionAnalyticsSource
{
    ENGINE_TYPE_INLINE(Missions, engine::Reflected, "tests.Missions")
    engine::Event<const std::string&> Collected;
    engine::Event<const std::string&>& OnMissionCollected() override { return Collected; }
};

// Holds one host with the bus, the statistics, the analytics manager and the event components.
// Country and Region are interface pointers to members of the fixture, so arguments built from
// them stay valid for the whole test.
struct AnalyticEventsFixture : GameSideFixture
{
    FakeBus* Bus = nullptr;
    ZorvikAnalyticManager* Analytics = nullptr;
    EntitySystem* Host = nullptr;
    Countries::Country France{"France", "FR", "fr"};
    Countries::Region Normandy{"R1"};
    Countries::ICountry* Country = &France;
    Countries::IRegion* Region = &Normandy;

    // Everything but the income handler is in place before Start. With hub false the scene starts
    // without the launch hub, and start-up must still succeed.
    void Build(bool debug = false, bool hub = true)
    {
        // Region parameters join the identifier and the name, giving "R1_Normandy", so the name
        // has to be set before any event is raised.
        Normandy.SetName("Normandy");
        if (hub) MakeHub();
        Host = AddHost("Entities");
        Bus = Add<FakeBus>(Host);
        Add<Tavrin::Gameplay::GlobalEventStatistics>(Host);
        Analytics = Add<ZorvikAnalyticManager>(Host);
        Analytics->_debug = debug;
        AddEveryEvent(Host);
        Start();
        // Start-up problems are kept as text in the registry, so without this check a test would
        // go on with an analytics layer that never started.
        ASSERT_TRUE(Registry->Failure().empty()) << Registry->Failure();
        // Only read at the moment of an event, so it need not start with the others.
        Host->AddEntityComponent(std::make_unique<Tavrin::Gameplay::Controllers::IncomeHandler>());
    }
    // Adds one component per code. The host is a parameter so that a test can put the analytics on
    // a host of its own. Adding a second component for a code already present makes start-up fail.
    void AddEveryEvent(EntitySystem* host)
    {
        Add<LevelStartEvent>(host);
        Add<LevelFinishEvent>(host);
        Add<ArmyUpgradeEvent>(host);
        Add<BuildingUpgradeEvent>(host);
        Add<BuildingMaxUpgradeEvent>(host);
        Add<CapitalArmyUpgradeEvent>(host);
        Add<NukeUseEvent>(host);
        Add<PlayerCountryApproveEvent>(host);
        Add<RebellionStartEvent>(host);
        Add<ShootDownPlane>(host);
        Add<SkinPurchaseEvent>(host);
        Add<TutorialStepEvent>(host);
        Add<MissionClaimEvent>(host);
        Add<ChainOfferOpenedEvent>(host);
        Add<ChainOfferClaimedEvent>(host);
        Add<OfflineIncomeOfferOpenedEvent>(host);
        Add<OfflineIncomeOfferClaimedEvent>(host);
        Add<RewardsChainOfferOpenedEvent>(host);
        Add<RewardsChainOfferClaimedEvent>(host);
        Add<SpinOfferRewardEvent>(host);
    }
    // One win in two fights so far: level number 2, level count 3.
    void PlayTwoFights()
    {
        // Level number and level count both begin at 1. The single win takes the number to 2, and
        // the two fights take the count to 3, so the expected parameters can tell the two apart.
        Bus->Raise("player_fight", {Country, Country, true});
        Bus->Raise("player_fight_win");
        Bus->Raise("player_fight", {Country, Country, false});
        // Removes the level_finish events of these fights but leaves the counters as they are, so
        // a test then sees its own event alone.
        Fakes.ProductAnalytics->Events.clear();
    }
};

// One row of the table: a code, its arguments, and the event that should come out.
struct Case
{
    std::string Code;
    // A function rather than a value, because the rows are built when the tests are registered,
    // before any fixture with its country and region exists.
    std::function<EventArgs(AnalyticEventsFixture&)> Args;
    std::string Name; // empty: no event
    // Whether the event must be flushed straight after it is sent.
    bool Flush;
    // Expected parameters as JSON text, in the order they must be sent. Not read when Name is
    // empty.
    const char* Params;
};

// GoogleTest prints the row with this when a test fails; without it the message would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << c.Code << " -> " << c.Name;
}

EventArgs None(AnalyticEventsFixture&)
{
    return {};
}

// Adds the row to the plain fixture through the interface class, so the same fixture also serves
// the tests below that take no parameter.
struct EventTable : AnalyticEventsFixture, ::testing::WithParamInterface<Case>
{
};
} // namespace

TEST_P(EventTable, EachCodeSendsItsEventWithItsParametersInOrder)
{
    const Case& c = GetParam();
    Build();
    PlayTwoFights();
    // The arguments are made only now, after Build has named the region, and point into this very
    // fixture.
    Bus->Raise(c.Code, c.Args(*this));
    const auto& events = Fakes.ProductAnalytics->Events;
    // Must return before the parameters are parsed, since these rows hold an empty string, which
    // is not valid JSON.
    if (c.Name.empty())
    {
        EXPECT_TRUE(events.empty());
        return;
    }
    // Stops the test on a wrong count, so the index below never reaches into an empty list.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Name, c.Name);
    // Comparing text makes the order of keys and the kind of value count: an income of "0" does
    // not match the number 0. The expected text is parsed and dumped as well, so spacing plays no
    // part.
    EXPECT_EQ(events[0].Params.dump(), services::EventParams::parse(c.Params).dump());
    EXPECT_EQ(events[0].FlushedRightAfter, c.Flush);
    EXPECT_EQ(Log.CountAtLeast(engine::LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCode, EventTable,
    ::testing::Values(
        Case{
            "player_fight_start", None, "level_start", false,
            R"({"level_number":2,"level_name":"2_level","level_count":3,"level_diff":"normal","level_random":0,)"
            R"("level_type":"normal","game_mode":"classic"})"},
        Case{
            "player_fight",
            [](auto& f) {
                // The third argument is the won flag, and false becomes "result":"lose".
                return EventArgs{f.Country, f.Country, false};
            },
            "level_finish", true,
            R"({"level_number":2,"level_name":"2_level","level_count":3,"level_diff":"normal","level_random":0,)"
            R"("level_type":"normal","game_mode":"classic","result":"lose","time":7,"progress":100,"continue":0})"},
        Case{
            "player_fight",
            [](auto& f) {
                // The count is still 3, not 4: the event carries the counters as they stood before
                // this fight is added.
                return EventArgs{f.Country, f.Country, true};
            },
            "level_finish", true,
            R"({"level_number":2,"level_name":"2_level","level_count":3,"level_diff":"normal","level_random":0,)"
            R"("level_type":"normal","game_mode":"classic","result":"win","time":7,"progress":100,"continue":0})"},
        Case{"army_upgrade",
             [](auto& f) {
                 // The cast gives the null its unit pointer type; a bare nullptr would be an
                 // argument of another type. Neither the unit nor the region appears in the
                 // parameters, so a missing unit does not stop the event.
                 return EventArgs{std::string("infantry"), static_cast<Countries::IUnit*>(nullptr), f.Region};
             },
             "army_upgrade", true, R"({"type":"infantry","level_number":2,"level_count":3,"income":"0"})"},
        Case{"building_upgrade",
             [](auto& f) {
                 return EventArgs{std::string("factory"), static_cast<Countries::IUnit*>(nullptr), f.Region};
             },
             "building_upgrade", true, R"({"type":"factory","level_number":2,"level_count":3,"income":"0"})"},
        Case{"buildings_max", None, "buildings_max", true,
             R"({"level_number":2,"level_count":3,"income":"0"})"},
        Case{"army_capital_upgrade",
             [](auto& f) {
                 // No unit is passed here, and the region is reported, ahead of the type although
                 // it comes second in the arguments.
                 return EventArgs{std::string("armor"), f.Region};
             },
             "army_capital_upgrade", true,
             R"({"region":"R1_Normandy","type":"armor","level_number":2,"level_count":3,"income":"0"})"},
        Case{"nuke",
             [](auto& f) {
                 // The country has to be passed but is not reported; only the region is.
                 return EventArgs{f.Country, f.Region};
             },
             "nuke_use", true, R"({"region":"R1_Normandy","level_number":2,"level_count":3,"income":"0"})"},
        Case{"nuke",
             [](auto& f) {
                 // A null region of the right type still sends the event, with "empty" in its
                 // place. An argument of the wrong type drops it instead.
                 return EventArgs{f.Country, static_cast<Countries::IRegion*>(nullptr)};
             },
             "nuke_use", true, R"({"region":"empty","level_number":2,"level_count":3,"income":"0"})"},
        Case{"country_approve", [](auto& f) { return EventArgs{f.Country}; }, "country_approve", true,
             R"({"key":"FR"})"},
        Case{"rebellion_start",
             [](auto& f) {
                 return EventArgs{f.Country, f.Region};
             },
             "rebellion_start", true, R"({"country":"FR","level_number":2,"level_count":3,"income":"0"})"},
        Case{"rebellion_start",
             [](auto& f) {
                 // The same rule for a country: null becomes "empty" where a real one gives its
                 // key, "FR".
                 return EventArgs{static_cast<Countries::ICountry*>(nullptr), f.Region};
             },
             "rebellion_start", true, R"({"country":"empty","level_number":2,"level_count":3,"income":"0"})"},
        Case{"shoot_down_plane", None, "shoot_down_plane", true, R"({"count":1})"},
        Case{"skin_unlock",
             [](auto&) {
                 return EventArgs{std::string("Hat"), std::string("cowboy")};
             },
             "skin_unlock", true, R"({"skin_type":"Hat","key":"cowboy"})"},
        Case{"tutorial_step", [](auto&) { return EventArgs{3}; }, "tutorial", true,
             R"({"step_name":"3_tutorial"})"},
        Case{"mission", [](auto&) { return EventArgs{std::string("win_3")}; }, "mission_complete", true,
             R"({"name":"win_3","level_number":2,"level_count":3,"income":"0"})"},
        Case{"chain_offer_opened", None, "chain_offer_opened", false, "{}"},
        Case{"chain_offer_claimed",
             [](auto&) {
                 return EventArgs{std::string("soft"), 2, 5};
             },
             "chain_offer_claimed", false, R"({"offer_type":"soft","offer_index":2,"player_level":5})"},
        Case{"offline_income_offer_opened", None, "offline_income_offer_opened", false, "{}"},
        Case{"offline_income_offer_claimed",
             [](auto&) {
                 // 120.5 is exact in binary, so the float is written without a tail of rounding
                 // digits.
                 return EventArgs{std::string("soft"), 120.5f, 5};
             },
             "offline_income_offer_claimed", false,
             R"({"reward_type":"soft","reward_amount":120.5,"player_level":5})"},
        Case{"rewards_chain_offer_opened", None, "rewards_chain_offer_opened", false, "{}"},
        Case{"rewards_chain_offer_claimed",
             [](auto&) {
                 // Both arguments are integers, so only their order tells the offer index from the
                 // player level.
                 return EventArgs{1, 4};
             },
             "rewards_chain_offer_claimed", false, R"({"offer_index":1,"player_level":4})"},
        Case{"spin_offer",
             [](auto&) {
                 // The last argument is the reward amount, an integer here. A region pointer in
                 // that place drops the event.
                 return EventArgs{std::string("free"), 2, std::string("soft"), 300};
             },
             "spin_offer", false,
             R"({"spin_type":"free","spin_number":2,"reward_type":"soft","reward_amount":300})"},
        // Codes without an event component go nowhere.
        Case{"conquer",
             [](auto& f) {
                 return EventArgs{f.Country, f.Country};
             },
             "", false, ""},
        Case{"player_fight_win", None, "", false, ""}));

TEST_F(AnalyticEventsFixture, ArgumentsThatDoNotFitDropOnlyThatEventWithAnErrorNamingTheCode)
{
    Build();
    std::vector<std::string> othersHeard;
    // A second listener on the same bus, to show that a dropped event does not keep the code from
    // others. The scoped connection is declared after the list it writes to, so it is closed
    // first.
    engine::ScopedConnection other = Bus->OnEventTriggered.Subscribe(
        [&](const std::string& code, const EventArgs&) { othersHeard.push_back(code); });
    const std::vector<std::pair<std::string, EventArgs>> cases = {
        {"player_fight", {Country, Country}},     // the won flag is missing
        {"country_approve", {std::string("FR")}}, // a key where a country belongs
        {"tutorial_step", {std::string("3")}},    // a text where an integer belongs
        {"nuke", {Country, std::string("R1")}},   // a text where a region belongs
        {"spin_offer", {std::string("free"), 2, std::string("soft"), Region}}, // no plain value
    };
    for (const auto& [code, args] : cases)
    {
        // A fresh capture for each code, so the message must come from this raise and not from an
        // earlier one.
        engine::LogCapture log;
        Bus->Raise(code, args);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Analytics event for \"" + code + "\" dropped"))
            << code;
        // The misfit has to be dealt with inside the analytics, not escape to the bus as a failed
        // listener.
        EXPECT_FALSE(log.Contains("a listener failed")) << code;
    }
    EXPECT_TRUE(Fakes.ProductAnalytics->Events.empty());
    ASSERT_EQ(othersHeard.size(), cases.size());
    // A fitting event after the failures still goes out.
    Bus->Raise("country_approve", {Country});
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"country_approve"}));
}

TEST_F(AnalyticEventsFixture, DebugLinesShowTheCodeTheNameAndEveryParameter)
{
    Build(true);
    // Begins after Build, so start-up lines cannot satisfy the checks.
    engine::LogCapture log;
    Bus->Raise("rebellion_start", {Country, Region});
    EXPECT_TRUE(log.Contains("rebellion_start : rebellion_start"));
    // Searched as one text, so the parameters must follow each other in this order, one to a line.
    // Both counters are 1 because no fight has been played.
    EXPECT_TRUE(log.Contains("country : FR\nlevel_number : 1\nlevel_count : 1\nincome : 0\n"));
}

TEST_F(AnalyticEventsFixture, WithoutDebugOnlyTheSpinOfferLogs)
{
    Build(false);
    engine::LogCapture log;
    Bus->Raise("rebellion_start", {Country, Region});
    Bus->Raise("spin_offer", {std::string("free"), 1, std::string("soft"), 10});
    // Debug lines put " : " between a name and its value, so its absence shows that none was
    // written.
    EXPECT_FALSE(log.Contains(" : "));
    EXPECT_EQ(log.Count("SpinOfferRewardEvent.GetEventData"), 1);
    // The debug switch changes the log alone; both events are still sent.
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"rebellion_start", "spin_offer"}));
}

TEST_F(AnalyticEventsFixture, AMainSceneWithoutTheLaunchHubDropsEventsWithOneWarning)
{
    Build(false, false);
    engine::LogCapture log;
    Bus->Raise("country_approve", {Country});
    // A second event without the hub must add no second warning, hence the count of one below.
    Bus->Raise("player_fight_start");
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.Count("No analytics hub"), 1);
    EXPECT_TRUE(Fakes.ProductAnalytics->Events.empty());
}

TEST_F(AnalyticEventsFixture, TwoComponentsForOneCodeStopTheStartUp)
{
    // Set up by hand because Build asserts that start-up succeeds, and here it must fail.
    MakeHub();
    EntitySystem* host = AddHost("Entities");
    Add<FakeBus>(host);
    Add<ZorvikAnalyticManager>(host);
    Add<LevelStartEvent>(host);
    // The clash is over the code, player_fight_start, which is the key the components are listed
    // under and the one the failure names.
    Add<LevelStartEvent>(host);
    Start();
    EXPECT_NE(
        Registry->Failure().find("An item with the same key has already been added. Key: player_fight_start"),
        std::string::npos)
        << Registry->Failure();
}

TEST_F(AnalyticEventsFixture, FeaturesOnOtherHostsReportTheirOwnCodes)
{
    MakeHub();
    // The features sit on a different host from the analytics, and there is no bus at all, so each
    // event below can only have come through a feature's own event.
    EntitySystem* features = AddHost("Features");
    auto* tutorial = Add<Tutorial>(features);
    auto* shop = Add<SkinShop>(features);
    auto* offer = Add<Offer>(features);
    auto* missions = Add<Missions>(features);
    EntitySystem* host = AddHost("Analytics");
    Add<ZorvikAnalyticManager>(host);
    AddEveryEvent(host);
    Start();
    host->AddEntityComponent(std::make_unique<Tavrin::Gameplay::Controllers::IncomeHandler>());

    tutorial->Completed.Raise(2);
    shop->Purchased.Raise("Face", "smile");
    offer->Requested.Raise("chain_offer_opened", EventArgs{});
    // No component has this code. It adds nothing to the list and does not stop the mission raised
    // after it.
    offer->Requested.Raise("no_such_code", EventArgs{});
    missions->Collected.Raise("daily_fights");
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"tutorial", "skin_unlock", "chain_offer_opened",
                                                      "mission_complete"}));
    EXPECT_EQ(Fakes.ProductAnalytics->Events[0].Params.dump(), R"({"step_name":"2_tutorial"})");
    EXPECT_EQ(Fakes.ProductAnalytics->Events[1].Params.dump(), R"({"skin_type":"Face","key":"smile"})");
    // The mission is at index 3 because the unknown code left no entry; five raises give four
    // events.
    EXPECT_EQ(Fakes.ProductAnalytics->Events[3].Params["name"], "daily_fights");
}
