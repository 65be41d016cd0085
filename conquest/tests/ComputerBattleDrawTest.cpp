// Who fights whom in a computer battle: drawn over many seeds, since every pick is random.
#include "conquest/computer/AIBattleHandler.h"
#include "engine/testing/TestEngine.h"
#include "world/tests/WorldFixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using Tavrin::Gameplay::Controllers::AIBattleHandler;
using Tavrin::Gameplay::Countries::ICountry;
using world_test::MakeCountry;
using world_test::MakeRegion;

namespace
{
struct ComputerBattleDraw : ::testing::Test
{
    // The black list comes from the game's assets.
    engine::testing::TestEngine E;

    // Every draw over 300 seeds; none drawn is recorded as an empty key.
    std::multiset<std::string> Defenders(const std::vector<ICountry*>& countries, ICountry* player)
    {
        std::multiset<std::string> out;
        for (std::uint32_t seed = 1; seed <= 300; ++seed)
        {
            engine::Random random(seed);
            auto draw = AIBattleHandler::DrawBattle(countries, player, random);
            if (!draw)
            {
                out.insert("");
                continue;
            }
            EXPECT_NE(draw->Attacker, player);
            EXPECT_NE(draw->Attacker, draw->Defender);
            EXPECT_NE(draw->Attacker->GetRegion(draw->AttackerRegion->Key()), nullptr);
            EXPECT_EQ(draw->Defender->GetRegion(draw->DefenderRegion->Key()).get(), draw->DefenderRegion);
            if (draw->Defender == player)
            {
                EXPECT_NE(draw->DefenderRegion, player->Capital().get()) << "seed " << seed;
            }
            out.insert(draw->Defender->Key() + "/" + draw->DefenderRegion->Key());
        }
        return out;
    }
};
} // namespace

TEST_F(ComputerBattleDraw, SingleRegionCountriesAndAOneRegionPlayerAreNeverAttacked)
{
    auto big = MakeCountry("BIG", {MakeRegion("B1"), MakeRegion("B2"), MakeRegion("B3")});
    auto lone = MakeCountry("LON", {MakeRegion("L1")});
    auto player = MakeCountry("PLY", {MakeRegion("P1")});
    player->SetCapital(player->Regions()[0]);
    const auto seen = Defenders({big.get(), lone.get(), player.get()}, player.get());
    // The lone country attacks the big one; the big one finds nobody to attack.
    EXPECT_GT(seen.count(""), 0u);
    for (const auto& d : seen)
        EXPECT_TRUE(d.empty() || d.rfind("BIG/", 0) == 0) << d;
}

TEST_F(ComputerBattleDraw, AllOthersSingleMeansNoBattle)
{
    auto a = MakeCountry("AAA", {MakeRegion("A1")});
    auto b = MakeCountry("BBB", {MakeRegion("B1")});
    auto player = MakeCountry("PLY", {MakeRegion("P1")});
    player->SetCapital(player->Regions()[0]);
    const auto seen = Defenders({a.get(), b.get(), player.get()}, player.get());
    EXPECT_EQ(seen.count(""), seen.size());
}

TEST_F(ComputerBattleDraw, TooFewAttackersEmptyAndBlackListedCountriesNeverFight)
{
    auto a = MakeCountry("AAA", {MakeRegion("A1"), MakeRegion("A2")});
    auto empty = MakeCountry("EMP", {});
    auto undefined = MakeCountry("UNDEFINED", {MakeRegion("U1"), MakeRegion("U2")});
    auto player = MakeCountry("PLY", {MakeRegion("P1"), MakeRegion("P2")});
    player->SetCapital(player->Regions()[0]);
    // One computer country that can attack is not enough.
    const auto seen = Defenders({a.get(), empty.get(), undefined.get(), player.get()}, player.get());
    EXPECT_EQ(seen.count(""), seen.size());
}

TEST_F(ComputerBattleDraw, ThePlayerIsAttackedOnlyOutsideItsCapital)
{
    auto a = MakeCountry("AAA", {MakeRegion("A1")});
    auto b = MakeCountry("BBB", {MakeRegion("B1")});
    auto player = MakeCountry("PLY", {MakeRegion("P1"), MakeRegion("P2"), MakeRegion("P3")});
    player->SetCapital(player->Regions()[1]);
    const auto seen = Defenders({a.get(), b.get(), player.get()}, player.get());
    // Both computer countries hold one region: the player is the only defender, in P1 or P3.
    EXPECT_EQ(seen.count(""), 0u);
    EXPECT_GT(seen.count("PLY/P1"), 0u);
    EXPECT_GT(seen.count("PLY/P3"), 0u);
    EXPECT_EQ(seen.count("PLY/P2"), 0u);
}
