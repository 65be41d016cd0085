/*
 * Runs battles between two three-slot regions and checks who wins, which levels remain, who is
 * notified and which inputs throw. Slot by slot, the attacker loses the defender's full level,
 * while the defender loses the attacker's level times the loss rate, rounded. The attacker wins if
 * none of its slots drops below zero. StartBattle returns these raw differences, and writes levels
 * back to the regions when its argument is true.
 */
#include "world/model/Conquer.h"

#include "world/tests/WorldFixtures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace world_test;

namespace
{
constexpr float THIRD = 0.33333334f;

// Indexes slots 0 to 2 without checking the length, so the region must have three armies.
std::array<int, 3> Levels(const Region& r)
{
    return {r.Armies()[0]->Level(), r.Armies()[1]->Level(), r.Armies()[2]->Level()};
}

// The Units fields are raw differences and may be negative. The After fields are the levels left
// in the regions, floored at 0, and a beaten defender drops to 0 in every slot. In the first case
// 5,3,2 minus 4,3,1 leaves 1,0,1; the defender's difference is 4-2, 3-1, 1-1 = 2,2,0, yet its
// levels end at 0,0,0.
struct BattleCase
{
    std::array<int, 3> Attacker, Defender;
    bool Won;
    std::array<int, 3> AttackerAfter, DefenderAfter;
    std::array<int, 3> AttackerUnits, DefenderUnits;
};
} // namespace

class ConquerCases : public ::testing::TestWithParam<BattleCase>
{
};

TEST_P(ConquerCases, OutcomeAndLevelsAfter)
{
    const BattleCase& c = GetParam();
    auto attacker = MakeRegion("A", c.Attacker);
    auto defender = MakeRegion("D", c.Defender);
    auto ac = MakeCountry("AC", {attacker});
    auto dc = MakeCountry("DC", {defender});

    Conquer conquer(attacker.get(), defender.get(), ac.get(), dc.get(), THIRD);
    // The outcome can be asked for before the battle has started, and must agree with the result
    // returned later.
    EXPECT_EQ(conquer.IsAttackerWon(), c.Won);
    auto result = conquer.StartBattle(true);
    EXPECT_TRUE(conquer.BattleInitiated());
    EXPECT_EQ(result.Won, c.Won);
    EXPECT_EQ(result.AttackerUnits, c.AttackerUnits);
    EXPECT_EQ(result.DefenderUnits, c.DefenderUnits);
    EXPECT_EQ(Levels(*attacker), c.AttackerAfter);
    EXPECT_EQ(Levels(*defender), c.DefenderAfter);
    EXPECT_EQ(result.WinnerRegion, c.Won ? attacker.get() : defender.get());
    EXPECT_EQ(result.LoserRegion, c.Won ? defender.get() : attacker.get());
    EXPECT_EQ(result.WinnerCountry, c.Won ? ac.get() : dc.get());
    EXPECT_EQ(result.LoserCountry, c.Won ? dc.get() : ac.get());
}

INSTANTIATE_TEST_SUITE_P(
    Battles, ConquerCases,
    ::testing::Values(
        // the two worked examples
        BattleCase{{5, 3, 2}, {4, 3, 1}, true, {1, 0, 1}, {0, 0, 0}, {1, 0, 1}, {2, 2, 0}},
        BattleCase{{6, 2, 9}, {5, 4, 1}, false, {1, 0, 8}, {3, 3, 0}, {1, -2, 8}, {3, 3, -2}},
        // ties go to the attacker, also at zero
        BattleCase{{4, 4, 4}, {4, 4, 4}, true, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {3, 3, 3}},
        BattleCase{{0, 0, 0}, {0, 0, 0}, true, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        // losses of levels 1, 2, 3 are 0, 1, 1; a lower slot loses
        BattleCase{{1, 2, 3}, {5, 5, 5}, false, {0, 0, 0}, {5, 4, 4}, {-4, -3, -2}, {5, 4, 4}},
        // one lower slot is enough to lose; a defender below its loss ends at 0
        BattleCase{{9, 9, 0}, {1, 2, 1}, false, {8, 7, 0}, {0, 0, 1}, {8, 7, -1}, {-2, -1, 1}}));

TEST(ConquerTest, LossRoundsHalvesToEven)
{
    // 0.5 -> 0, 1.5 -> 2, 2.5 -> 2 with a loss rate of one half
    auto attacker = MakeRegion("A", {1, 3, 5});
    // Losses of 0, 2 and 2 leave 9, 7, 7; rounding halves away from zero would leave 8, 7, 6.
    auto defender = MakeRegion("D", {9, 9, 9});
    Conquer conquer(attacker.get(), defender.get(), nullptr, nullptr, 0.5f);
    auto result = conquer.StartBattle(false);
    EXPECT_EQ(result.DefenderUnits, (std::array<int, 3>{9, 7, 7}));
}

TEST(ConquerTest, WithoutApplyingNothingChanges)
{
    auto attacker = MakeRegion("A", {5, 3, 2});
    auto defender = MakeRegion("D", {4, 3, 1});
    ChangeCounter changes(*defender);
    Conquer conquer(attacker.get(), defender.get(), nullptr, nullptr, THIRD);
    auto result = conquer.StartBattle(false);
    EXPECT_TRUE(result.Won);
    EXPECT_TRUE(conquer.Result().Won);
    EXPECT_EQ(Levels(*attacker), (std::array<int, 3>{5, 3, 2}));
    EXPECT_EQ(Levels(*defender), (std::array<int, 3>{4, 3, 1}));
    // Not even the notice that closes a battle is raised when nothing is applied.
    EXPECT_EQ(changes.Count, 0);
}

TEST(ConquerTest, DefenderNotifiesOnceAfterTheSixUnitChanges)
{
    auto attacker = MakeRegion("A", {5, 3, 2});
    auto defender = MakeRegion("D", {4, 3, 1});
    attacker->SubscribeToUnits();
    defender->SubscribeToUnits();
    std::vector<std::string> order;
    attacker->OnChanged().Subscribe([&](auto*) { order.push_back("A"); });
    defender->OnChanged().Subscribe([&](auto*) { order.push_back("D"); });
    Conquer(attacker.get(), defender.get(), nullptr, nullptr, THIRD).StartBattle(true);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "A", "A", "D", "D", "D", "D"}));

    // an unsubscribed defender still hears the end of the battle once
    auto quiet = MakeRegion("Q", {1, 1, 1});
    // The attacker arrives with 1,0,1 left, so its middle slot loses to 1,1,1. A third of level 1
    // rounds to 0, so the notice comes although no level of this defender changes.
    ChangeCounter changes(*quiet);
    Conquer(attacker.get(), quiet.get(), nullptr, nullptr, THIRD).StartBattle(true);
    EXPECT_EQ(changes.Count, 1);
}

TEST(ConquerTest, BadInputsThrowBeforeChangingAnything)
{
    auto ok = MakeRegion("A", {5, 5, 5});
    auto defender = MakeRegion("D", {1, 1, 1});
    Region two("T");
    two.AddArmyType("infantry");
    two.AddArmyType("armor");

    // The message is checked as well as the type, hence try and catch. FAIL returns from the test,
    // so a missing exception is reported at once.
    try
    {
        Conquer(nullptr, defender.get(), nullptr, nullptr, THIRD).StartBattle(true);
        FAIL();
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "Attacker or defender reference is null");
    }
    try
    {
        Conquer(ok.get(), &two, nullptr, nullptr, THIRD).StartBattle(true);
        FAIL();
    }
    catch (const std::out_of_range& e)
    {
        EXPECT_STREQ(e.what(), "Armies arrays are not met required length of 3");
    }
    struct Holes : IForces
    {
        // Three null entries satisfy the length check, so this input gets as far as the null
        // check.
        ArmyList List{nullptr, nullptr, nullptr};
        const ArmyList& Armies() const override { return List; }
    } holes;
    // Built outside the try block: the constructor has to accept these armies, and the error has
    // to come from StartBattle.
    Conquer broken(ok.get(), &holes, nullptr, nullptr, THIRD);
    try
    {
        broken.StartBattle(true);
        FAIL();
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "Armies arrays are null");
    }
    EXPECT_FALSE(broken.BattleInitiated());
    EXPECT_EQ(Levels(*ok), (std::array<int, 3>{5, 5, 5}));
}
