/*
 * Drives a country handler on a small fixture planet through taps, selections, battles, ownership
 * changes and queries. The shared fixture initialises the scene, then turns the handler's events
 * into strings in one log, so a test can compare which events came and in what order. Most
 * ownership tests move a region with SwitchRegion, whose last argument decides whether the
 * territory events are raised. The selection white list is static and outlives a scene, so tests
 * that fill it depend on it being emptied again.
 */
#include "world/planet/CountryHandler.h"

#include "world/borders/CountryBorderGroup.h"
#include "world/model/CountryDataTranslator.h"
#include "world/tests/PlanetScene.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace Tavrin::Gameplay::Planet;
using Tavrin::Gameplay::Countries::Conquer;
using Tavrin::Gameplay::Countries::ICountry;
using Tavrin::Gameplay::Countries::IRegion;

namespace
{
class CountryHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Scene.AddImporter();
        Handler = Scene.Add<CountryHandler>();
        // Subscriptions follow initialisation, so events raised during the start do not appear in
        // the log.
        Scene.Initialize();
        Handler->OnRegionSelected.Subscribe(
            [this](ICountry* c, IRegion* r, float angle)
            {
                Log.push_back("select " + c->Key() + " " + r->Key());
                LastAngle = angle;
            });
        Handler->OnRegionDeselected.Subscribe([this](ICountry* c, IRegion* r)
                                              { Log.push_back("deselect " + c->Key() + " " + r->Key()); });
        Handler->OnRegionTerritoryChanged.Subscribe(
            [this](ICountry* c, IRegion* r)
            { Log.push_back("territory " + c->Key() + " " + (r ? r->Key() : std::string("none"))); });
        Handler->OnTransition().Subscribe([this](const std::string& key, auto*) { Log.push_back(key); });
    }
    // Looks the region up through its current owner: once a region has moved, the new country's
    // key must be passed. An unknown country key throws.
    IRegion* Region(const std::string& country, const std::string& key)
    {
        return Handler->GetCountry(country)->GetRegion(key).get();
    }
    using Log_t = std::vector<std::string>;

    world_test::PlanetScene Scene;
    CountryHandler* Handler = nullptr;
    Log_t Log;
    // No angle expected in these tests is negative, so -1 shows that no selection has been heard.
    float LastAngle = -1;
};

// Stands in for picking on screen: whatever the position, it returns the owner of Hit if the
// handler's filter accepts it. A null Hit is a tap on nothing.
struct FixedPicker : IObjectPicker
{
    CountryBorderGroup* Hit = nullptr;
    engine::GameObject* PickObject(const glm::vec2&, const Filter& accepts, bool) override
    {
        return Hit && accepts(Hit->Owner()) ? &Hit->Owner() : nullptr;
    }
};
} // namespace

TEST_F(CountryHandlerTest, TapsSelectDeselectAndSelectAgain)
{
    FixedPicker picker;
    Handler->SetRegionPicker(&picker);
    picker.Hit = Scene.Planet->CountryBorders[0]; // R_AAA-1
    Handler->PointerUp({0, 0});
    // A second tap on the selected region deselects it, while a tap on another region deselects
    // the old one before selecting the new.
    Handler->PointerUp({0, 0});
    EXPECT_EQ(Handler->SelectedRegion(), nullptr);
    Handler->PointerUp({0, 0});
    picker.Hit = Scene.Planet->CountryBorders[2]; // R_BBB-1
    Handler->PointerUp({0, 0});
    EXPECT_EQ(Log, (Log_t{"select AAA R_AAA-1", "deselect AAA R_AAA-1", "select AAA R_AAA-1",
                          "deselect AAA R_AAA-1", "select BBB R_BBB-1"}));
    EXPECT_EQ(LastAngle, 1.f) << "no player country yet";
    picker.Hit = nullptr;
    // A tap that hits nothing keeps the current selection.
    Handler->PointerUp({0, 0});
    EXPECT_EQ(Handler->SelectedRegion(), Region("BBB", "R_BBB-1"));
}

TEST_F(CountryHandlerTest, SelectionsThatDoNothing)
{
    Handler->SelectCountryAndRegion("AAA", "R_AAA-1");
    Log.clear();
    CountryHandler::REGION_SELECTING_WHITELIST = {"R_AAA-2"};
    Handler->SelectCountryAndRegion("BBB", "R_BBB-1");
    // An empty list means no restriction. It is cleared here so that the calls below are refused
    // for their own reasons and not by the list.
    CountryHandler::REGION_SELECTING_WHITELIST.clear();
    Handler->SelectCountryAndRegion("", "R_BBB-1");
    Handler->SelectCountryAndRegion("CCC", "R_CCC-1"); // void-listed
    Handler->SelectCountryAndRegion("UNDEFINED", "");  // no regions
    Handler->SelectCountryAndRegion("BBB", "R_AAA-2"); // Beta does not hold it
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(Handler->SelectedRegion(), Region("AAA", "R_AAA-1"));
    // An unknown country is an error, unlike the refusals above, which are silent.
    EXPECT_THROW(Handler->SelectCountryAndRegion("ZZZ", ""), std::out_of_range);

    Handler->SelectCountryAndRegion("BBB", "");
    EXPECT_EQ(Log, (Log_t{"deselect AAA R_AAA-1", "select BBB R_BBB-1"})) << "no key: the first region";
}

TEST_F(CountryHandlerTest, SelectionAngleFromThePlayersCapital)
{
    ICountry* alpha = Handler->GetCountry("AAA");
    Handler->PlayerCountrySelected(alpha);
    Handler->SelectCountryAndRegion("AAA", "R_AAA-2");
    // R_AAA-2 lies in the same direction as the capital, so the angle between them is 0.
    EXPECT_NEAR(LastAngle, 0.f, 1e-3f);
    Handler->SelectCountryAndRegion("AAA", "R_AAA-1");
    EXPECT_NEAR(
        LastAngle,
        CountryHandler::Angle(alpha->Capital()->MiddlePosition(), Region("AAA", "R_AAA-1")->MiddlePosition()),
        1e-4f);
    // Pins the unit to degrees, which the comparison with Angle itself could not do.
    EXPECT_NEAR(LastAngle, 4.0f, 0.1f);
    // A zero vector has no direction; the result is 0 rather than a division by zero. The next
    // line shows that length does not matter, since opposite vectors of lengths 1 and 2 give 180.
    EXPECT_EQ(CountryHandler::Angle({0, 0, 0}, {1, 0, 0}), 0.f);
    EXPECT_NEAR(CountryHandler::Angle({1, 0, 0}, {-2, 0, 0}), 180.f, 1e-3f);
}

TEST_F(CountryHandlerTest, TerritoryEventsAfterAWonAndALostBattle)
{
    ICountry* alpha = Handler->GetCountry("AAA");
    ICountry* beta = Handler->GetCountry("BBB");
    IRegion* attacker = Region("AAA", "R_AAA-1"); // (5, 4, 3)
    IRegion* weak = Region("BBB", "R_BBB-2");     // (1, 0, 1)
    std::vector<std::string> requests;
    Handler->OnRegionTerritoryChangeRequest.Subscribe([&](IRegion* a, IRegion* d, ICountry*, ICountry*)
                                                      { requests.push_back(a->Key() + ">" + d->Key()); });

    Conquer won(attacker, weak, alpha, beta, 0.33333334f);
    Handler->RegionChangeRequest(attacker, weak, alpha, beta);
    auto result = won.StartBattle(true);
    ASSERT_TRUE(result.Won);
    // Passing false keeps the move silent. With true, the territory events would be logged here
    // and again by ApplyRegionChanges.
    Handler->SwitchRegion(beta, weak, alpha, false);
    Handler->ApplyRegionChanges(result);
    EXPECT_EQ(Log, (Log_t{"battle_applying", "territory AAA R_BBB-2", "territory BBB none"}));
    EXPECT_EQ(Handler->GetCountryByRegion(weak), alpha);
    EXPECT_EQ(requests, (std::vector<std::string>{"R_AAA-1>R_BBB-2"}));

    Log.clear();
    IRegion* strong = Region("BBB", "R_BBB-1"); // (2, 2, 2) against the attacker's (4, 4, 2) left over
    IRegion* gamma = Region("CCC", "R_CCC-1");  // (3, 3, 3)
    // R_BBB-1 attacks this time: 2 against 3 falls short in each slot, so it loses.
    Conquer lost(strong, gamma, beta, Handler->GetCountry("CCC"), 0.33333334f);
    auto lostResult = lost.StartBattle(true);
    ASSERT_FALSE(lostResult.Won);
    Handler->ApplyRegionChanges(lostResult);
    // The event pairs the winning country with the loser's region, just as after a conquest. A
    // listener therefore has to check the owner to tell a lost attack from a change of hands.
    EXPECT_EQ(Log, (Log_t{"battle_applying", "territory CCC R_BBB-1", "territory BBB none"}));
    EXPECT_EQ(Handler->GetCountryByRegion(strong), beta) << "the attacker keeps its region";
}

TEST_F(CountryHandlerTest, SwitchRegionMovesOnlyWhatTheSourceHolds)
{
    ICountry* alpha = Handler->GetCountry("AAA");
    ICountry* beta = Handler->GetCountry("BBB");
    IRegion* r = Region("AAA", "R_AAA-1");
    // Neither call does anything: in the first the source and target are the same, in the second
    // Beta does not hold the region.
    Handler->SwitchRegion(alpha, r, alpha, true);
    Handler->SwitchRegion(beta, r, alpha, true);
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(alpha->Regions().size(), 2u);

    Handler->SwitchRegion(alpha, r, beta, true);
    EXPECT_EQ(Log, (Log_t{"territory BBB R_AAA-1", "territory AAA none"}));
    EXPECT_EQ(Handler->GetCountryByRegion(r), beta);
    EXPECT_EQ(Scene.Planet->Regions[0].get(), r) << "the load-time list keeps its order";
}

TEST_F(CountryHandlerTest, StatusEventsNameTheCurrentOwner)
{
    std::vector<std::string> status;
    Handler->OnRegionStatusChanged.Subscribe([&](ICountry* c, IRegion* r)
                                             { status.push_back(c->Key() + " " + r->Key()); });
    Handler->Explore("R_BBB-2", "BBB");
    Handler->Explore("R_BBB-2", "AAA"); // Alpha has no such region
    Handler->SwitchRegion(Handler->GetCountry("BBB"), Region("BBB", "R_BBB-2"), Handler->GetCountry("AAA"),
                          false);
    // Without a country key the current owner is looked up, which is now Alpha. The region was
    // explored already, yet the event is raised again.
    Handler->Explore("R_BBB-2");
    // Renaming a country is announced through its region, hence the entry for R_CCC-1.
    Handler->ChangeCountryName("CCC", "Gamma Union");
    EXPECT_EQ(status, (std::vector<std::string>{"BBB R_BBB-2", "AAA R_BBB-2", "CCC R_CCC-1"}));
    EXPECT_EQ(Handler->GetCountry("CCC")->Name(), "Gamma Union");
    EXPECT_TRUE(Region("AAA", "R_BBB-2")->Explored());

    Handler->ChangeCountryFlag("AAA", "Flags/new");
    EXPECT_EQ(Handler->GetCountry("AAA")->Flag(), "Flags/new");
    EXPECT_THROW(Handler->GetCountry("nope"), std::out_of_range);
}

TEST_F(CountryHandlerTest, StartStateStaysUntouched)
{
    Region("AAA", "R_AAA-1")->Armies()[0]->SetLevel(40);
    IRegion* start = Handler->GetStartRegionData("R_AAA-1");
    ASSERT_NE(start, nullptr);
    // The start data is a separate copy, so raising the live army to 40 leaves its level at 5.
    EXPECT_EQ(start->Armies()[0]->Level(), 5);
    EXPECT_EQ(Handler->GetStartRegionData("missing"), nullptr);
}

TEST_F(CountryHandlerTest, RandomWeakRegionPicksAmongTheWeakestUnexploredOfOthers)
{
    Handler->PlayerCountrySelected(Handler->GetCountry("AAA"));
    std::set<std::string> seen;
    // With three candidates drawn evenly, the chance that 200 draws miss one is negligible. The
    // result can be dereferenced because unexplored foreign regions still exist here.
    for (int i = 0; i < 200; ++i)
        seen.insert(Handler->GetRandomWeakRegion()->Key());
    EXPECT_EQ(seen, (std::set<std::string>{"R_BBB-1", "R_BBB-2", "R_CCC-1"}));
    Handler->Explore("R_BBB-1");
    Handler->Explore("R_BBB-2");
    Handler->Explore("R_CCC-1");
    // Alpha's own regions are never offered to its player, so nothing is left once the three
    // foreign ones are explored.
    EXPECT_EQ(Handler->GetRandomWeakRegion(), nullptr);
}

TEST_F(CountryHandlerTest, ClosestRegionsSkipTheCountrySmallOnesAndTheBlackList)
{
    ICountry* beta = Handler->GetCountry("BBB");
    std::vector<std::string> keys;
    // The second argument is the fewest regions a country may have. Alpha with two just qualifies
    // and Gamma with one is left out; a limit of 1 lets Gamma in and gives three regions.
    for (IRegion* r : Handler->GetClosestRegionsTo(beta, 2))
        keys.push_back(r->Key());
    EXPECT_EQ(keys, (std::vector<std::string>{"R_AAA-1", "R_AAA-2"}));
    EXPECT_EQ(Handler->GetClosestRegionsTo(beta, 1).size(), 3u);
}

TEST(CountryHandlerInitTest, InitialisingEmptiesTheSelectionWhiteList)
{
    // Filled before the scene exists, which is why this test does not use the fixture: its SetUp
    // would already have initialised the handler.
    CountryHandler::REGION_SELECTING_WHITELIST = {"R_AAA-1"};
    world_test::PlanetScene scene;
    scene.AddImporter();
    scene.Add<CountryHandler>();
    scene.Initialize();
    EXPECT_TRUE(CountryHandler::REGION_SELECTING_WHITELIST.empty());
}

TEST(CountryDataTranslatorTest, RowsSkipTheBlackListAndOptionallyEmptyCountries)
{
    world_test::PlanetScene scene;
    scene.AddImporter();
    auto* handler = scene.Add<CountryHandler>();
    scene.Initialize();
    // Takes Gamma's last region, leaving it empty and Alpha with three. Gamma still gets a row
    // when the flag is false and is dropped when it is true, so the count goes from 3 to 2.
    handler->SwitchRegion(handler->GetCountry("CCC"), handler->GetCountry("CCC")->Regions()[0].get(),
                          handler->GetCountry("AAA"), false);
    auto all = CountryDataTranslator::GetUICountryData(handler->Countries(), false);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].Key, "AAA");
    EXPECT_EQ(all[0].RegionsCount, 3);
    EXPECT_EQ(all[0].Name, "Alpha");
    EXPECT_EQ(all[0].Flag, "Planets/Fixture/Flags/AAA");
    EXPECT_EQ(CountryDataTranslator::GetUICountryData(handler->Countries(), true).size(), 2u);
}
