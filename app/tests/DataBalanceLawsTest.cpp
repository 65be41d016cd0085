// The price and income laws over every balance argument a game can reach: from a player who lost every
// region after approving the largest country, up to a player who holds the whole planet.
#include "app/Game.h"
#include "engine/testing/TestEngine.h"
#include "framework/economy/BalanceMaster.h"
#include "world/model/UnitLoader.h"
#include "world/planet/PlanetSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

TEST(DataBalanceLawsTest, EveryReachableArgumentGivesPositiveFiniteValues)
{
    using Tavrin::Gameplay::Base::BalanceMaster;
    engine::testing::TestEngine e;
    e->SetBuildScenes(app::ReadBuildScenes(e->GetAssets()));
    e->LoadScene("Main");
    e.Frames(1);
    auto* planet = e->Find("Planet")->GetComponent<Tavrin::Gameplay::Planet::PlanetSystem>();
    size_t largest = 0;
    for (auto& c : planet->Countries)
        largest = std::max(largest, c->Regions().size());
    const int lowest = 0 - int(largest) + 1;
    const int highest = int(planet->Regions.size()) - 1 + 1;
    ASSERT_LT(lowest, -1) << "the test covers losses below the start";

    auto sane = [](float v) { return std::isfinite(v) && v > 0.f; };
    const auto& buildings = Tavrin::Gameplay::Utils::UnitLoader::BuildingData();
    const auto& armies = Tavrin::Gameplay::Utils::UnitLoader::ArmyData();
    for (int x = lowest; x <= highest; ++x)
    {
        SCOPED_TRACE(x);
        for (const char* id : {"costmult", "incomemult", "rebellionmult"})
            ASSERT_TRUE(sane(BalanceMaster::GetValue(id, float(x)))) << id;
        const float cost = BalanceMaster::GetValue("costmult", float(x));
        const float income = BalanceMaster::GetValue("incomemult", float(x));
        for (auto& b : buildings)
            for (int level = 1; level <= b->MaxLevel(); ++level)
            {
                ASSERT_TRUE(sane(b->GetPrice(level) * cost)) << b->Key() << " " << level;
                ASSERT_TRUE(sane(b->GetIncome(level) * income)) << b->Key() << " " << level;
            }
        for (auto& a : armies)
            for (int level = 1; level <= a->MaxLevel(); ++level)
                ASSERT_TRUE(sane(a->GetPrice(level) * cost)) << a->Key() << " " << level;
    }
    // Right after the approval both laws start at 1.
    EXPECT_FLOAT_EQ(BalanceMaster::GetValue("incomemult", 1), 1.f);
    EXPECT_FLOAT_EQ(BalanceMaster::GetValue("costmult", 1), 1.f);
}
