/*
 * Checks how saved region records follow play and how they are applied again. Most tests use a
 * SavedPlanet: records stored before Start are applied to the planet as it starts, and conquests,
 * exploration and renames after it are written back. The store holds one record per region key
 * and, under the planet key, the list of saved region keys. That list decides which records are
 * read, so tests that store records singly write the list as well.
 */
#include "world/planet/PlanetSaveSubject.h"

#include "engine/Log.h"
#include "world/model/Conquer.h"
#include "world/tests/SavedPlanet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace world_test;
using Tavrin::Gameplay::Countries::Conquer;
using Strings = std::vector<std::string>;

namespace engine
{
// Readable failures for lists of keys.
inline void PrintTo(const Value& v, std::ostream* os)
{
    // Lists recurse, so two keys print as ["R_BBB-2" "R_CCC-1" ]. A map or a number shows only its
    // type name.
    if (v.IsString())
        *os << '"' << v.AsString() << '"';
    else if (v.IsList())
    {
        *os << '[';
        for (auto& e : v.AsList())
        {
            PrintTo(e, os);
            *os << ' ';
        }
        *os << ']';
    }
    else
        *os << v.TypeName();
}
} // namespace engine

namespace
{
engine::Value Keys(const Strings& keys)
{
    return engine::Value::List(keys.begin(), keys.end());
}

// Attack with the real battle and announce it as the battle rules do.
Conquer::BattleResult Attack(SavedPlanet& p, const std::string& from, const std::string& to)
{
    // Both owners are looked up before the battle, because after a win the target region no longer
    // belongs to the defender.
    auto* attackerCountry = p.Handler->GetCountryByRegion(p.Region(from));
    auto* defenderCountry = p.Handler->GetCountryByRegion(p.Region(to));
    Conquer battle(p.Region(from), p.Region(to), attackerCountry, defenderCountry, 0.33333334f);
    auto result = battle.StartBattle(true);
    // Ownership moves before the result is applied, so ApplyRegionChanges already finds the region
    // with its new owner. A lost battle skips the move but is still applied.
    if (result.Won) p.Handler->SwitchRegion(defenderCountry, p.Region(to), attackerCountry, false);
    p.Handler->ApplyRegionChanges(result);
    return result;
}
} // namespace

TEST(PlanetSaveSubjectTest, RecordsFollowConquestsAndStatusChanges)
{
    SavedPlanet p;
    p.Start();
    ASSERT_TRUE(Attack(p, "R_AAA-1", "R_BBB-2").Won);
    // The fields run region, country, capital, country name, explored, buildings, armies, and a
    // unit is {level, key}. After the win the record carries Alpha's key, capital and name, and
    // its units stand at level 0.
    EXPECT_EQ(p.Saved("R_BBB-2"), MakeRecord({"R_BBB-2",
                                              "AAA",
                                              "R_AAA-2",
                                              "Alpha",
                                              false,
                                              {{0, "city"}, {0, "factory"}},
                                              {{0, "infantry"}, {0, "armor"}, {0, "aviation"}}}));
    EXPECT_EQ(p.Saved(FIXTURE_PLANET_KEY), Keys({"R_BBB-2"})) << "the loser's (country, none) saves nothing";

    // a lost attack reports the defender's country with the attacker's region: not an ownership change;
    // the defender's losses are a status change of its own region
    ASSERT_FALSE(Attack(p, "R_BBB-1", "R_CCC-1").Won);
    EXPECT_TRUE(p.Saved("R_BBB-1").IsNull());
    EXPECT_EQ(p.Saved("R_CCC-1").Find("CountryKey")->AsString(), "CCC");
    EXPECT_EQ(p.Saved(FIXTURE_PLANET_KEY), Keys({"R_BBB-2", "R_CCC-1"}));

    p.Handler->Explore("R_BBB-2");
    p.Handler->Explore("R_BBB-2");
    // The country name is stored inside the region's record, so a rename has to rewrite that
    // record, or a later load would bring the old name back.
    p.Handler->ChangeCountryName("CCC", "Gamma Union");
    EXPECT_EQ(p.Saved("R_BBB-2").Find("Explored")->AsBool(), true);
    EXPECT_EQ(p.Saved("R_CCC-1").Find("CountryName")->AsString(), "Gamma Union");
    EXPECT_EQ(p.Saved(FIXTURE_PLANET_KEY), Keys({"R_BBB-2", "R_CCC-1"}))
        << "a region saved twice is listed once";
}

TEST(PlanetSaveSubjectTest, RegionsOfEarlierRunsStayListedWhenThisRunSaves)
{
    SavedPlanet p;
    p.StoredRecords({{"R_BBB-2", "AAA", "R_AAA-2", "Alpha", false, {}, {}}});
    p.Start();
    EXPECT_EQ(p.Subject->SavedRegions(), (Strings{"R_BBB-2"}));
    // This region is saved for the first time. Its key must be appended to the list that was
    // loaded; starting a new list would drop R_BBB-2, and its record would no longer be read.
    p.Handler->Explore("R_AAA-1");
    EXPECT_EQ(p.Saved(FIXTURE_PLANET_KEY), Keys({"R_BBB-2", "R_AAA-1"}));
    EXPECT_EQ(p.Saved("R_BBB-2").Find("CountryKey")->AsString(), "AAA");
}

TEST(PlanetSaveSubjectTest, AStoredPlanetValueThatIsNotAListOfKeysIsNoSave)
{
    // The shapes are a number, a bare key, a list with one entry that is not a string, and a map.
    // The mixed list is refused whole rather than cut down to its valid key.
    for (const engine::Value& stored :
         {engine::Value(5), engine::Value("R_AAA-1"), engine::Value(engine::Value::List{"R_AAA-1", 3}),
          engine::Value(engine::Value::Map{{"R_AAA-1", true}})})
    {
        SavedPlanet p;
        // A well-formed record that would hand R_AAA-1 to Beta. The owner staying AAA shows that a
        // record is not applied unless the planet's list names it.
        p.Stored("R_AAA-1", MakeRecord({"R_AAA-1", "BBB", "R_BBB-1", "Beta", true, {}, {}}));
        p.Stored(FIXTURE_PLANET_KEY, stored);
        p.Start();
        // A refused list leaves an empty collection, not a null one, so callers can tell that
        // loading has taken place.
        ASSERT_NE(p.Subject->Countries(), nullptr);
        EXPECT_TRUE(p.Subject->Countries()->empty());
        EXPECT_EQ(p.OwnerOf("R_AAA-1"), "AAA");
        EXPECT_TRUE(p.Subject->SavedRegions().empty());
    }
}

TEST(PlanetSaveSubjectTest, TheWorldIsAppliedInTwoPassesWithOneTerritoryEventPerRecord)
{
    SavedPlanet p;
    // Beta took Alpha's capital and made it its own: the capital region arrives after the record that
    // names it, so only the second pass can set it.
    p.StoredRecords({
        {"R_BBB-2", "AAA", "R_AAA-1", "Alpha Rump", false, {{1, "city"}}, {{9, "infantry"}}},
        {"R_AAA-2", "BBB", "R_AAA-2", "Greater Beta", true, {{3, "city"}, {2, "factory"}}, {}},
        {"R_BBB-1", "BBB", "R_AAA-2", "Greater Beta", false, {}, {}},
        {"R_AAA-1", "AAA", "R_AAA-1", "Alpha Rump", true, {}, {}},
    });
    p.Start();
    // One entry per record, in stored order. R_BBB-1 was Beta's all along and still gets its
    // event.
    EXPECT_EQ(p.Recorder->Log, (Strings{"AAA R_BBB-2", "BBB R_AAA-2", "BBB R_BBB-1", "AAA R_AAA-1"}));
    EXPECT_EQ(p.OwnerOf("R_BBB-2"), "AAA");
    EXPECT_EQ(p.OwnerOf("R_AAA-2"), "BBB");
    EXPECT_EQ(p.Country("BBB")->Capital().get(), p.Region("R_AAA-2"));
    EXPECT_EQ(p.Country("BBB")->Name(), "Greater Beta");
    EXPECT_EQ(p.Country("AAA")->Capital().get(), p.Region("R_AAA-1"));
    EXPECT_EQ(p.Country("AAA")->Name(), "Alpha Rump");
    EXPECT_TRUE(p.Region("R_AAA-2")->Explored());
    EXPECT_FALSE(p.Region("R_BBB-2")->Explored());
    EXPECT_EQ(p.Buildings("R_AAA-2"), (Strings{"city:3", "factory:2"}));
    // The record holds only the city; the factory it leaves out stays in the region's list at
    // level 0.
    EXPECT_EQ(p.Buildings("R_BBB-2"), (Strings{"city:1", "factory:0"}));
    EXPECT_EQ(p.Armies("R_BBB-2"), (std::vector<int>{1, 0, 1})) << "computer armies start from the asset";
    // applying the save wrote nothing: the subject listens only from its own start on
    EXPECT_EQ(p.Saved(FIXTURE_PLANET_KEY), Keys({"R_BBB-2", "R_AAA-2", "R_BBB-1", "R_AAA-1"}));
}

TEST(PlanetSaveSubjectTest, ArmyLevelsAndTheBlackList)
{
    struct Case
    {
        const char* Target;
        bool LoadOnlyPlayerUnits;
        // Levels in the region's own order: infantry, armor, aviation.
        std::vector<int> Expected;
    };
    // With the flag off Beta's region takes the stored 7, 8, 9; with it on the region keeps its
    // own 5, 4, 3. For UNDEFINED the flag makes no difference: the armies end at 0 either way.
    for (const Case& c : {Case{"BBB", false, {7, 8, 9}}, Case{"BBB", true, {5, 4, 3}},
                          Case{"UNDEFINED", false, {0, 0, 0}}, Case{"UNDEFINED", true, {0, 0, 0}}})
    {
        SavedPlanet p;
        p.StoredRecords({{"R_AAA-1",
                          c.Target,
                          "",
                          c.Target,
                          false,
                          {},
                          {{7, "infantry"}, {8, "armor"}, {9, "aviation"}}}});
        p.Start(c.LoadOnlyPlayerUnits);
        EXPECT_EQ(p.OwnerOf("R_AAA-1"), c.Target);
        EXPECT_EQ(p.Armies("R_AAA-1"), c.Expected) << c.Target << " " << c.LoadOnlyPlayerUnits;
    }
}

TEST(PlanetSaveSubjectTest, DamagedRecordsKeepTheUnitRules)
{
    SavedPlanet p;
    p.StoredRecords({
        // slot 0 holds another known key: retyped, then levelled; an unknown type is skipped in place;
        // the rest extends the list
        {"R_AAA-1",
         "AAA",
         "",
         "",
         false,
         {{2, "factory"}, {4, "bunker"}, {5, "city"}, {6, "factory"}},
         {{7, "armor"}, {8, "armor"}, {9, "aviation"}, {10, "infantry"}}},
        // an unknown type at the end of the list leaves a hole: nothing after it is added
        {"R_BBB-1",
         "BBB",
         "",
         "",
         false,
         {{1, "city"}, {1, "factory"}, {7, "bunker"}, {8, "city"}},
         {{3, "infantry"}}},
    });
    // With false the stored army levels are applied for these countries too; otherwise the army
    // entries above would have no effect to check.
    p.Start(false);
    // The region starts with a city and a factory. Slot 0 turns from city into factory at level 2,
    // slot 1 meets the unknown bunker and keeps factory 0, and slots 2 and 3 do not exist yet, so
    // city 5 and factory 6 are appended.
    EXPECT_EQ(p.Buildings("R_AAA-1"), (Strings{"factory:2", "factory:0", "city:5", "factory:6"}));
    // Slots 0 and 1 match and take their levels. The bunker would be slot 2 but is not added, so
    // the city meant for slot 3 has no place to follow on and is dropped.
    EXPECT_EQ(p.Buildings("R_BBB-1"), (Strings{"city:1", "factory:1"}));
    // three armies in their own order whatever the record says; only slots whose key matches are restored
    EXPECT_EQ(p.Armies("R_AAA-1"), (std::vector<int>{5, 8, 9}));
    // In R_AAA-1 slot 0 is infantry while the record says armor, so its 5 stays; 8 and 9 match
    // their slots, and the fourth entry has no slot. Here only infantry is stored, so the other
    // two keep their 2.
    EXPECT_EQ(p.Armies("R_BBB-1"), (std::vector<int>{3, 2, 2}));
    for (auto* region : {p.Region("R_AAA-1"), p.Region("R_BBB-1")})
    {
        ASSERT_EQ(region->Armies().size(), 3u);
        EXPECT_EQ(region->Armies()[0]->Key(), "infantry");
        EXPECT_EQ(region->Armies()[2]->Key(), "aviation");
    }
}

TEST(PlanetSaveSubjectTest, RecordsThatCannotBeAppliedAreSkipped)
{
    SavedPlanet p;
    // Each listed key has a different fault: a region the planet does not have, an unknown
    // country, no stored value, and a capital its country does not hold. Only the last record is
    // still applied, without its capital.
    p.Stored("R_GONE", MakeRecord({"R_GONE", "AAA", "", "Alpha", true, {}, {}}));
    p.Stored("R_AAA-1", MakeRecord({"R_AAA-1", "ZZZ", "", "Nowhere", true, {}, {}}));
    // R_BBB-1 is listed without a stored value
    p.Stored("R_BBB-2", MakeRecord({"R_BBB-2", "BBB", "R_AAA-1", "Beta", true, {}, {}}));
    p.Stored(FIXTURE_PLANET_KEY, Keys({"R_GONE", "R_AAA-1", "R_BBB-1", "R_BBB-2"}));
    engine::LogCapture log;
    p.Start();
    // Records that cannot be applied still stay in the loaded collection, in list order. The key
    // without a value becomes an entry that has its region key but an empty country key.
    ASSERT_EQ(p.Subject->Countries()->size(), 4u);
    EXPECT_EQ((*p.Subject->Countries())[2]->RegionKey, "R_BBB-1");
    EXPECT_EQ((*p.Subject->Countries())[2]->CountryKey, "");
    EXPECT_EQ(p.OwnerOf("R_AAA-1"), "AAA");
    EXPECT_FALSE(p.Region("R_AAA-1")->Explored());
    EXPECT_EQ(p.Recorder->Log, (Strings{"BBB R_BBB-2"}));
    EXPECT_EQ(p.Country("BBB")->Capital().get(), p.Region("R_BBB-1")) << "a capital Beta does not hold";
    // Skipping a record is silent. The capture is set up before Start so that it would catch
    // whatever loading logs.
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 0);
}

TEST(CountrySaveDataTest, StoredFieldsRoundTripAndDamagedUnitsKeepTheirPositions)
{
    engine::testing::TestEngine engine(GLOBKINS_TEST_DATA_DIR);
    RecordSpec spec{"R_X", "AAA", "R_Y", "Alpha", true, {{3, "city"}}, {{1, "infantry"}, {2, "armor"}}};
    CountrySaveData loaded("R_X");
    loaded.Load({"R_X", MakeRecord(spec)});
    EXPECT_EQ(loaded.ToValue(), MakeRecord(spec));
    EXPECT_EQ(loaded.GetData().Key, "R_X");
    EXPECT_EQ(loaded.GetData().Slot, Tavrin::Gameplay::SaveLoad::SaveLoad::Instance()->DefaultSlot());

    CountrySaveData untouched("R_X");
    untouched.CountryKey = "AAA";
    untouched.Load({"R_X", engine::Value()});
    EXPECT_EQ(untouched.CountryKey, "AAA") << "nothing stored changes nothing";

    engine::Value damaged = MakeRecord(spec);
    // The first entry is not a map and the second has text for its level; only the third can be
    // read.
    damaged["Armies"] = engine::Value::List{"junk", engine::Value::Map{{"Level", "x"}, {"Key", "armor"}},
                                            engine::Value::Map{{"Level", 4}, {"Key", "aviation"}}};
    CountrySaveData partly("R_X");
    partly.Load({"R_X", damaged});
    ASSERT_EQ(partly.Armies.size(), 3u);
    EXPECT_EQ(partly.Armies[0].Key, "");
    // The key "armor" was readable, but the bad level blanks the whole unit. Blank entries are
    // kept instead of removed because units are restored by slot: aviation has to stay at index 2.
    EXPECT_EQ(partly.Armies[1].Key, "");
    EXPECT_EQ(partly.Armies[2].Key, "aviation");
    EXPECT_EQ(partly.Armies[2].Level, 4);
}
