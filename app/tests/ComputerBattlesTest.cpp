// Computer battles, army restoring and destroyed countries in the real main scene.
#include "app/tests/PlayingWorld.h"
#include "conquest/battles/BattleHandler.h"
#include "conquest/computer/AIBattleHandler.h"
#include "conquest/computer/ArmyRestorer.h"
#include "conquest/computer/CountryStatusTracker.h"
#include "conquest/rebellions/RebellionHandler.h"
#include "world/model/ComputerBattlesSwitch.h"

#include <algorithm>
#include <any>

using namespace Tavrin::Gameplay;
using apptest::Levels;
using apptest::LevelsOf;
using apptest::SetArmies;

namespace
{
// Battles looks the handler up on each call; Count tells how often a code was recorded since Codes
// was last cleared.
struct ComputerBattles : apptest::PlayingWorld
{
    Controllers::AIBattleHandler* Battles() const { return Component<Controllers::AIBattleHandler>(); }
    long Count(const std::string& code) const { return std::count(Codes.begin(), Codes.end(), code); }
};
} // namespace

// Each level is halved by whole-number division on both sides, won or lost: 5, 3, 0 becomes 2, 1,
// 0 and 2, 7, 1 becomes 1, 3, 0. The outcome shows in the log line and the region's owner, while a
// single "conquer" code is expected in both cases.
TEST_F(ComputerBattles, BothSidesEndAtHalfWhateverTheOutcome)
{
    auto countries = ComputerCountries();
    ASSERT_GE(countries.size(), 2u);
    struct Case
    {
        const char* Name;
        Levels Attacker, Defender, AttackerAfter, DefenderAfter;
        bool Won;
    };
    for (const Case& c : {Case{"lost", {5, 3, 0}, {2, 7, 1}, {2, 1, 0}, {1, 3, 0}, false},
                          Case{"won", {9, 7, 3}, {2, 7, 1}, {4, 3, 1}, {1, 3, 0}, true}})
    {
        SCOPED_TRACE(c.Name);
        Country* attacker = countries[0];
        Country* defender = countries[1];
        Region* from = attacker->Regions()[0].get();
        Region* to = defender->Regions()[0].get();
        SetArmies(*from, c.Attacker);
        SetArmies(*to, c.Defender);
        Codes.clear();
        engine::LogCapture log;
        Battles()->ComputerBattle(from, attacker, to, defender);
        EXPECT_TRUE(log.Contains(attacker->Name() + " VS " + defender->Name() + ". The " + attacker->Name() +
                                 " is victorious - " + (c.Won ? "True" : "False")));
        EXPECT_EQ(LevelsOf(*from), c.AttackerAfter);
        EXPECT_EQ(LevelsOf(*to), c.DefenderAfter);
        EXPECT_EQ(Registry->GetCountryByRegion(to), c.Won ? attacker : defender);
        EXPECT_EQ(Codes, (std::vector<std::string>{"conquer"}));
        // Read again because a won battle moves a region from one country to another.
        countries = ComputerCountries();
    }
}

// Three regions matter here: the attacker's, the attacked outpost and the capital, whose levels
// decide the fight. Each is halved from its own levels, so a lost outpost of 7, 6, 5 ends at 3, 3,
// 2 and the capital's 1, 1, 1 at zero.
TEST_F(ComputerBattles, ThePlayerDefendsWithItsCapitalAndEachSideKeepsHalfItsOwn)
{
    Region* capital = Player->Capital().get();
    ASSERT_NE(capital, nullptr);
    Country* attacker = ComputerCountries()[0];
    Region* from = attacker->Regions()[0].get();
    struct Case
    {
        const char* Name;
        Levels Capital, Outpost, Attacker;
        bool Held;
        std::vector<std::string> Codes;
    };
    for (const Case& c : {Case{"held", {9, 9, 9}, {1, 1, 1}, {5, 5, 5}, true, {}},
                          Case{"lost", {1, 1, 1}, {7, 6, 5}, {5, 5, 5}, false, {"conquer"}}})
    {
        SCOPED_TRACE(c.Name);
        // Looked up for each case, since a lost outpost no longer belongs to the player.
        Region* outpost = PlayerOutpost();
        ASSERT_NE(outpost, nullptr) << "the player needs two regions";
        SetArmies(*capital, c.Capital);
        SetArmies(*outpost, c.Outpost);
        SetArmies(*from, c.Attacker);
        Codes.clear();
        Battles()->ComputerBattle(from, attacker, outpost, Player);
        // The outpost fought with the capital's levels: (5,5,5) against (9,9,9) loses, against (1,1,1) wins.
        EXPECT_EQ(Player->GetRegion(outpost->Key()) != nullptr, c.Held);
        EXPECT_EQ(LevelsOf(*capital), (Levels{c.Capital[0] / 2, c.Capital[1] / 2, c.Capital[2] / 2}));
        EXPECT_EQ(LevelsOf(*outpost), (Levels{c.Outpost[0] / 2, c.Outpost[1] / 2, c.Outpost[2] / 2}));
        EXPECT_EQ(LevelsOf(*from), (Levels{2, 2, 2}));
        // Unlike a failed attack between two computer countries, one that the player holds off
        // records no code.
        EXPECT_EQ(Codes, c.Codes);
    }
}

TEST_F(ComputerBattles, TicksAtRandomIntervalsAndTheSwitchPausesThem)
{
    auto* battles = Battles();
    EXPECT_TRUE(battles->IsTicking()) << "on since the player's country was restored";
    EXPECT_GE(battles->TickTime(), battles->tickRange.x);
    EXPECT_LE(battles->TickTime(), battles->tickRange.y);
    int requests = 0;
    // The handler writes to requests by reference; the connection is declared after it and so is
    // destroyed first.
    engine::ScopedConnection heard = Registry->OnRegionTerritoryChangeRequest.Subscribe(
        [&](Region*, Region* defenderRegion, Country* attacker, Country* defender)
        {
            ++requests;
            // The automatic battles have bounds: the player is not the attacker, a defender has at
            // least two regions, and the player's capital is not a target.
            EXPECT_NE(attacker, Player);
            EXPECT_GE(defender->Regions().size(), 2u);
            EXPECT_NE(defenderRegion, Player->Capital().get());
        });
    // No interval should be longer than tickRange.y, so three times that leaves room for at least
    // two ticks whatever was drawn.
    E.Seconds(battles->tickRange.y * 3);
    EXPECT_GE(requests, 2);

    // The nuke's aiming view finds the switch by its contract.
    auto* switcher = SystemHandlerExtension::GetEntitySystemComponent<Controllers::ComputerBattlesSwitch>(
        *Entities->Systems());
    ASSERT_EQ(switcher, battles);
    switcher->SetComputerBattlesActive(false);
    // Reset after switching off, so the count covers only the paused time, which is longer than
    // any single interval.
    requests = 0;
    E.Seconds(battles->tickRange.y * 2);
    EXPECT_EQ(requests, 0);
    switcher->SetComputerBattlesActive(true);
    E.Seconds(battles->tickRange.y * 2);
    EXPECT_GE(requests, 1);
}

TEST_F(ComputerBattles, AnAttackedRegionRegainsOneLevelATickUpToItsStartLevels)
{
    auto* restorer = Component<Controllers::ArmyRestorer>();
    Country* defender = ComputerCountries()[1];
    Region* region = defender->Regions()[0].get();
    Region* start = Registry->GetStartRegionData(region->Key());
    ASSERT_NE(start, nullptr);
    // With start levels 3, 3, 3 and current levels 0, 3, 1 the region lacks 3 + 0 + 2 = 5 levels,
    // which is why five ticks are run below.
    SetArmies(*start, {3, 3, 3});
    SetArmies(*region, {0, 3, 1});
    // A remembered defence whose region stays with a computer country.
    restorer->RegionTerritoryChangeRequest(nullptr, region, ComputerCountries()[0], defender);
    // This notice adds the list entry, for the region remembered from the request before it.
    restorer->RegionTerritoryChanged(defender, region);
    ASSERT_EQ(restorer->RestoreData().size(), 1u);

    auto* rebellions = Component<Controllers::RebellionHandler>();
    rebellions->StartRebellion(defender, region, 50);
    restorer->Tick();
    EXPECT_EQ(LevelsOf(*region), (Levels{0, 3, 1})) << "nothing during a rebellion";
    rebellions->StopRebellion(region);

    for (int i = 0; i < 5; ++i)
        restorer->Tick();
    EXPECT_EQ(LevelsOf(*region), (Levels{3, 3, 3}));
    EXPECT_EQ(restorer->RestoreData().size(), 1u) << "finished at the next walk";
    // The tick that fills the last level keeps the entry; one more finds nothing left to restore
    // and removes it.
    restorer->Tick();
    EXPECT_TRUE(restorer->RestoreData().empty());

    // Told to follow the player's attacks only, it ignores a computer's.
    restorer->_onlyFromPlayerAttack = true;
    // The request for this region is ignored, so the notice after it adds an entry for the region
    // remembered earlier and not for the one it names.
    Region* other = ComputerCountries()[2]->Regions()[0].get();
    restorer->RegionTerritoryChangeRequest(nullptr, other, ComputerCountries()[0], ComputerCountries()[2]);
    restorer->RegionTerritoryChanged(ComputerCountries()[2], other);
    ASSERT_EQ(restorer->RestoreData().size(), 1u);
    EXPECT_EQ(restorer->RestoreData().back().WorldRegion, region) << "still the remembered one";
    restorer->_onlyFromPlayerAttack = false;
    restorer->RegionTerritoryChanged(defender, region);
    ASSERT_EQ(restorer->RestoreData().size(), 2u) << "each notice adds an entry of its own";

    // A region the player takes is dropped from the list.
    SetArmies(*region, {0, 0, 0});
    // The region changes hands before the notice, so the restorer is told of an owner already in
    // place. Both entries for the region must go.
    Registry->SwitchRegion(defender, region, Player, false);
    restorer->RegionTerritoryChanged(Player, region);
    EXPECT_TRUE(restorer->RestoreData().empty());
}

TEST_F(ComputerBattles, ACountryThatLosesItsLastRegionIsReportedOnce)
{
    auto* battle = Component<Controllers::BattleHandler>();
    auto lone = ComputerCountries(1);
    // The victim needs exactly one region, so that a single conquest leaves it empty.
    auto it = std::find_if(lone.begin(), lone.end(), [](Country* c) { return c->Regions().size() == 1; });
    ASSERT_NE(it, lone.end());
    Country* victim = *it;
    Region* last = victim->Regions()[0].get();
    SetArmies(*Player->Capital(), {60, 60, 60});
    SetArmies(*last, {0, 0, 0});
    Codes.clear();
    Args.clear();
    battle->StartBattle(Player->Capital().get(), Player, last, victim);
    ASSERT_TRUE(victim->Regions().empty());
    ASSERT_EQ(Count("country_destroyed"), 1);
    // Codes and Args run in parallel, so the position of the code also finds its arguments; that
    // is why both were cleared before the battle.
    const size_t at = size_t(std::find(Codes.begin(), Codes.end(), "country_destroyed") - Codes.begin());
    EXPECT_EQ(std::any_cast<Country*>(Args[at][0]), victim);

    // Later notices for the empty country, and any for the black-listed pseudo-country, stay quiet.
    auto* tracker = Component<Controllers::CountryStatusTracker>();
    // The tracker is called directly, with a null region because the country has none left, and
    // the count must stay at 1.
    tracker->RegionTerritoryChanged(victim, nullptr);
    for (Country* c : Registry->Countries())
        if (Countries::CountryExceptor::IsBlacklisted(*c)) tracker->RegionTerritoryChanged(c, nullptr);
    EXPECT_EQ(Count("country_destroyed"), 1);
}
