/*
 * Checks the loader's lists, strength sum, model lookup and price and income curves against a
 * small test data folder, and then the committed data against the rules the game relies on.
 * UnitLoader keeps its lists in static state that outlives a test, so each test makes a
 * ResetLoader first and then the engine whose assets the loader will read.
 */
#include "world/model/UnitLoader.h"

#include "engine/testing/TestEngine.h"
#include "world/tests/WorldFixtures.h"

#include <gtest/gtest.h>

using namespace world_test;
using Tavrin::Gameplay::Utils::UnitLoader;

namespace
{
// Clears the static lists at both ends of a test, so neither this test nor a later one is served
// data from another folder. Being declared before the engine, it is destroyed after it.
struct ResetLoader
{
    ResetLoader() { UnitLoader::Reset(); }
    ~ResetLoader() { UnitLoader::Reset(); }
};
} // namespace

TEST(UnitLoaderTest, ListsInFileOrderCachedForTheRun)
{
    ResetLoader reset;
    engine::testing::TestEngine engine(GLOBKINS_TEST_DATA_DIR);
    const auto& armies = UnitLoader::ArmyData();
    // An ASSERT, because the lines below index the list and must not run on a shorter one.
    ASSERT_EQ(armies.size(), 3u);
    EXPECT_EQ(armies[0]->Key(), "infantry");
    EXPECT_EQ(armies[2]->Key(), "aviation");
    // Equal addresses show that the second call hands back the same list and does not build a new
    // one.
    EXPECT_EQ(&UnitLoader::ArmyData(), &armies);
    EXPECT_EQ(UnitLoader::ArmyData()[0], armies[0]);
    EXPECT_EQ(UnitLoader::ArmyPowers().at("armor"), 3);
    EXPECT_EQ(UnitLoader::BuildingsDictionary().at("factory"), UnitLoader::BuildingData()[1]);
}

TEST(UnitLoaderTest, ArmyStrengthWeighsLevelsByPower)
{
    ResetLoader reset;
    engine::testing::TestEngine engine(GLOBKINS_TEST_DATA_DIR);
    auto region = MakeRegion("R", {2, 0, 5});
    // The powers are 1, 3 and 2 in file order, so the levels {2, 0, 5} give 2 + 0 + 10 = 12.
    EXPECT_EQ(UnitLoader::GetArmyStrength(*region), 2 * 1 + 0 * 3 + 5 * 2);
    region->AddArmyType("unknown");
    region->Armies().back()->SetLevel(4);
    // An army type without a listed power counts with power one: 12 + 4 * 1 = 16.
    EXPECT_EQ(UnitLoader::GetArmyStrength(*region), 16);
}

TEST(UnitLoaderTest, MissingFoldersCountEveryArmyWithPowerOne)
{
    ResetLoader reset;
    // Declared before the engine, so the folder outlives the engine that uses it.
    engine::testing::TempDir empty;
    engine::testing::TestEngine engine(empty.Path());
    EXPECT_TRUE(UnitLoader::ArmyData().empty());
    EXPECT_TRUE(UnitLoader::BuildingsDictionary().empty());
    // With no powers loaded the levels are simply added: 2 + 0 + 5 = 7.
    EXPECT_EQ(UnitLoader::GetArmyStrength(*MakeRegion("R", {2, 0, 5})), 7);
}

TEST(UnitLoaderTest, DuplicateBuildingKeysFail)
{
    ResetLoader reset;
    engine::testing::TestEngine engine(std::string(GLOBKINS_TEST_DATA_DIR) + "/DuplicateKeys");
    // A repeated key stops the dictionary from being built; neither asset silently replaces the
    // other.
    EXPECT_THROW(UnitLoader::BuildingsDictionary(), std::runtime_error);
}

TEST(UnitLoaderTest, BuildingModelsByName)
{
    ResetLoader reset;
    engine::testing::TestEngine engine(GLOBKINS_TEST_DATA_DIR);
    const auto& city = *UnitLoader::BuildingsDictionary().at("city");
    // An empty name picks the default model, while an unknown name gives an empty path and does
    // not fall back to the default. The factory has no default, so even the empty name gives
    // nothing.
    EXPECT_EQ(city.GetPrefab(""), "Buildings/city.prefab");
    EXPECT_EQ(city.GetPrefab("city_big"), "Buildings/city_big.prefab");
    EXPECT_EQ(city.GetPrefab("x"), "");
    EXPECT_EQ(UnitLoader::BuildingsDictionary().at("factory")->GetPrefab(""), "");
}

TEST(UnitLoaderTest, PricesAndIncomesFollowTheirProgressions)
{
    ResetLoader reset;
    engine::testing::TestEngine engine(GLOBKINS_TEST_DATA_DIR);
    const Tavrin::Gameplay::Planet::IGenerationData& infantry = *UnitLoader::ArmyData()[0];
    EXPECT_FLOAT_EQ(infantry.GetPrice(0), 10.f);
    EXPECT_FLOAT_EQ(infantry.GetPrice(3), 80.f);
    const auto& factory = *UnitLoader::BuildingsDictionary().at("factory");
    EXPECT_FLOAT_EQ(factory.GetPrice(2), 200.f);
    EXPECT_FLOAT_EQ(factory.GetIncome(0), 0.f);
    EXPECT_FLOAT_EQ(factory.GetIncome(4), 10.f);
    // an asset without curves holds the static default of one
    EXPECT_FLOAT_EQ(UnitLoader::ArmyData()[1]->GetPrice(7), 1.f);
    EXPECT_FLOAT_EQ(UnitLoader::BuildingsDictionary().at("city")->GetIncome(7), 1.f);
}

// The committed balance: the fixed army order of every region and the sprite tags of the sprite table.
TEST(DataBalanceTest, CommittedArmiesAndBuildings)
{
    ResetLoader reset;
    // Made without a folder, unlike the engines above, so it reads the default assets.
    engine::testing::TestEngine engine;
    const auto& armies = UnitLoader::ArmyData();
    ASSERT_EQ(armies.size(), 3u);
    const char* keys[] = {"infantry", "armor", "aviation"};
    const char* tags[] = {"<sprite=3>", "<sprite=4>", "<sprite=5>"};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(armies[i]->Key(), keys[i]);
        EXPECT_EQ(armies[i]->GlyphSprite(), tags[i]);
        EXPECT_GT(armies[i]->MaxLevel(), 0);
        EXPECT_GT(armies[i]->Power(), 0);
        // Only growth is checked, not amounts, so prices can be rebalanced without touching this
        // test as long as level 1 costs more than level 0.
        EXPECT_GT(armies[i]->GetPrice(1), armies[i]->GetPrice(0)) << keys[i];
    }
    const auto& buildings = UnitLoader::BuildingsDictionary();
    EXPECT_EQ(buildings.size(), 2u);
    EXPECT_TRUE(buildings.count("city"));
    EXPECT_TRUE(buildings.count("factory"));
    for (auto& [key, building] : buildings)
    {
        EXPECT_GT(building->GetPrice(1), building->GetPrice(0)) << key;
        EXPECT_GT(building->GetIncome(2), building->GetIncome(1)) << key;
    }
}
