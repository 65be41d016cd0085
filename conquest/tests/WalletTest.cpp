/*
 * Checks the wallet's amounts, its change events and its save record, along with the currency
 * assets and the hashing of ResourceValue. The fixture subscribes to the wallet's change event and
 * counts how often it is raised, so a test can tell a refused or empty operation from a real one.
 * Tests that count from a later point set the counter back to zero first.
 */
#include "conquest/currency/Wallet.h"
#include "engine/testing/TestEngine.h"
#include "framework/save/SaveLoad.h"

#include <gtest/gtest.h>
#include <unordered_set>

using namespace Tavrin::Gameplay::Currency;
using Tavrin::Gameplay::Base::BigNumber;

namespace
{
struct WalletFixture : ::testing::Test
{
    engine::testing::TestEngine E;
    // Members are initialised in the order written: the engine comes before the wallet is looked
    // up, and the wallet before `Sub` dereferences it.
    Wallet* W = Wallet::Instance();
    int Changes = 0;
    engine::ScopedConnection Sub = W->OnDataChanged().Subscribe([this](auto*) { Changes++; });
    float Soft() const { return W->Get(ResourceType::Soft).Value().Number(); }
};
} // namespace

TEST_F(WalletFixture, ZeroPricesAndNonPositiveAmountsChangeNothing)
{
    EXPECT_TRUE(W->IsEnough(ResourceType::Soft, BigNumber(0.f)));
    // A zero price is paid even from an empty wallet, and without a change event.
    EXPECT_TRUE(W->Spend(ResourceType::Soft, BigNumber(0.f)));
    W->Add(ResourceType::Soft, -5.f);
    W->Subtract(ResourceType::Soft, -5.f);
    W->Add(ResourceType::Soft, BigNumber(0.f));
    EXPECT_EQ(Changes, 0);
}

TEST_F(WalletFixture, AmountsNeverGoNegativeAndRefusedSpendsRaiseNothing)
{
    W->Add(ResourceType::Soft, 4.f);
    // Taking 10 from 4 stops at 0 and still counts as a change, hence two events with the Add
    // before it.
    W->Subtract(ResourceType::Soft, 10.f);
    EXPECT_EQ(Soft(), 0.f);
    EXPECT_EQ(Changes, 2);
    W->Add(ResourceType::Soft, 3.f);
    Changes = 0;
    // A spend is all or nothing: with 3 in the wallet a price of 5 takes nothing, while Subtract
    // would take what is there.
    EXPECT_FALSE(W->Spend(ResourceType::Soft, BigNumber(5.f)));
    EXPECT_EQ(Soft(), 3.f);
    EXPECT_EQ(Changes, 0);
    EXPECT_TRUE(W->Spend(ResourceType::Soft, BigNumber(3.f)));
    EXPECT_EQ(Changes, 1);
}

TEST_F(WalletFixture, SingleAndListComparisonsDifferBelowOneThousand)
{
    W->Add(ResourceType::Soft, 9.6f);
    // The single form accepts 9.6 for a price of 10, as if rounded to a whole amount. The list
    // form refuses it, so the two can disagree on the same price.
    EXPECT_TRUE(W->IsEnough(ResourceType::Soft, BigNumber(10.f)));
    EXPECT_FALSE(W->IsEnough(std::vector<ResourceValue>{ResourceValue(ResourceType::Soft, BigNumber(10.f))}));
}

TEST_F(WalletFixture, ListAddRaisesOnceEvenWhenNothingIsAdded)
{
    // The single Add stays silent for a zero amount; the list form raises its event regardless.
    W->Add(std::vector<ResourceValue>{ResourceValue(ResourceType::Soft, BigNumber(0.f))});
    EXPECT_EQ(Changes, 1);
}

TEST_F(WalletFixture, ClearZeroesAndDropsTheAccurateMark)
{
    EXPECT_TRUE(W->Get(ResourceType::Hard).Value().IsAccurate());
    W->Add(ResourceType::Hard, 7.f);
    W->Clear();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(W->Get(ResourceType(i)).Value().Number(), 0.f);
        EXPECT_FALSE(W->Get(ResourceType(i)).Value().IsAccurate());
    }
    // One event for the Add and one for the Clear, though Clear resets three currencies.
    EXPECT_EQ(Changes, 2);
}

TEST_F(WalletFixture, LoadToleratesMissingNullAndForeignRecords)
{
    using Tavrin::Gameplay::SaveLoad::SaveData;
    W->Add(ResourceType::Soft, 5.f);
    Changes = 0;
    // A null record, or one that is not a list, leaves the amounts as they were.
    W->Load(SaveData("Wallet", engine::Value(), 0));
    EXPECT_EQ(Soft(), 5.f);
    W->Load(SaveData("Wallet", engine::Value("not a list"), 0));
    EXPECT_EQ(Soft(), 5.f);
    // The position in the list is the currency: 12 goes to the first, the null leaves the second
    // at 0, -3 is raised to 0 for the third, and the fourth entry has no currency and is ignored.
    engine::Value::List stored{BigNumber(12.f).ToSaveValue(), engine::Value(), BigNumber(-3.f).ToSaveValue(),
                               BigNumber(99.f).ToSaveValue()};
    W->Load(SaveData("Wallet", engine::Value(stored), 0));
    EXPECT_EQ(Soft(), 12.f);
    EXPECT_EQ(W->Get(ResourceType::Hard).Value().Number(), 0.f);
    EXPECT_EQ(W->Get(ResourceType::Advertise_skip).Value().Number(), 0.f);
    EXPECT_EQ(Changes, 0);
}

TEST_F(WalletFixture, SaveRecordRoundTripsAndClearSavesEmptiesTheWallet)
{
    W->Add(ResourceType::Soft, 1500.f);
    auto record = W->GetData();
    EXPECT_EQ(record.Key, "Wallet");
    // Emptied first, so the amount checked below can only come from the record.
    W->Clear();
    W->Load(record);
    EXPECT_EQ(W->Get(ResourceType::Soft).Value().ToString(), BigNumber(1500.f).ToString());
    // The save system clears the wallet itself; the test does not call Clear here.
    Tavrin::Gameplay::SaveLoad::SaveLoad::Instance()->ClearSaves();
    EXPECT_EQ(Soft(), 0.f);
}

TEST(DataGameResourcesTest, EveryCurrencyHasItsAsset)
{
    engine::testing::TestEngine e;
    for (int i = 0; i < 3; ++i)
    {
        auto r = Resource::GetResource(ResourceType(i));
        ASSERT_NE(r, nullptr) << i;
        // The sprite number equals the currency's enum value, so reordering the enum would show
        // the wrong icons.
        EXPECT_EQ(r->Icon(), "<sprite=" + std::to_string(i) + ">");
    }
}

TEST(ResourceValueTest, EqualValuesHashAlikeAndTypeAndNumberBothCount)
{
    using Hash = std::hash<ResourceValue>;
    const ResourceValue soft(ResourceType::Soft, BigNumber(1.2f));
    // == compares whole amounts below 1000, so these are equal and must share a hash.
    EXPECT_EQ(soft, ResourceValue(ResourceType::Soft, BigNumber(1.4f)));
    EXPECT_EQ(Hash{}(soft), Hash{}(ResourceValue(ResourceType::Soft, BigNumber(1.4f))));
    EXPECT_NE(Hash{}(soft), Hash{}(ResourceValue(ResourceType::Hard, BigNumber(1.2f))));
    EXPECT_NE(Hash{}(soft), Hash{}(ResourceValue(ResourceType::Soft, BigNumber(2.f))));
    // Both amounts begin with the digits 1.5, so the hash has to take in the scale as well.
    EXPECT_NE(Hash{}(ResourceValue(ResourceType::Soft, BigNumber(1500.f))),
              Hash{}(ResourceValue(ResourceType::Soft, BigNumber(1500000.f))));
    std::unordered_set<ResourceValue> set{soft, ResourceValue(ResourceType::Soft, BigNumber(1.4f))};
    EXPECT_EQ(set.size(), 1u);
}
