// The upgrade menu and its driver in the real main scene: rows, captions and prices, buying, the
// advert-paid upgrade, the upgrade codes on the bus and the top panel's hint.
#include "app/tests/PlayingWorld.h"
#include "conquest/currency/Wallet.h"
#include "conquest/upgrades/UpgradeHandler.h"
#include "framework/economy/BalanceMaster.h"
#include "framework/ui/UIService.h"
#include "screens/hud/TopPanel.h"
#include "screens/upgrade/UpgradeMenu.h"

#include <cmath>
#include <memory>

using namespace Tavrin::Gameplay;
using Controllers::UpgradeHandler;
using Currency::ResourceType;
using Currency::Wallet;
using Tavrin::UI::UpgradeItem;
using Tavrin::UI::UpgradeMenu;

namespace
{
// Drives the menu as a player would: select a region, fill the wallet, click a row. Results are
// read back from unit levels, the wallet, the row widgets and the codes recorded in Codes.
struct Upgrades : apptest::PlayingWorld
{
    void SetUp() override
    {
        apptest::PlayingWorld::SetUp();
        Handler = Component<UpgradeHandler>();
        auto* ui = E->Find("UIService")->GetComponent<Tavrin::UI::UIService>();
        Menu = ui->GetElementByType<UpgradeMenu>();
        Top = ui->GetElementByType<Tavrin::UI::TopPanel>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use Menu
        // without checking it.
        ASSERT_NE(Menu, nullptr);
        // Tests start with no soft currency, so nothing with a price is affordable until a test
        // pays in.
        SetSoft(0);
    }
    void SetSoft(float amount) { Wallet::Instance()->Set(ResourceType::Soft, Base::BigNumber(amount)); }
    float Soft() const
    {
        // The value is kept as a number and a count of thousands: 2.5 with prefix index 2 is 2.5 ×
        // 1000² = 2,500,000.
        const auto& v = Wallet::Instance()->Get(ResourceType::Soft).Value();
        return v.Number() * std::pow(1000.f, float(v.PrefixIndex()));
    }
    void Select(Region* region)
    {
        // Dropping the selection first makes choosing the current region again a real selection,
        // which fills the rows afresh.
        Registry->Deselect();
        Registry->SelectCountryAndRegion(Registry->GetCountryByRegion(region)->Key(), region->Key());
    }
    UpgradeItem* Row(const char* page, int i) const
    {
        // Any page name other than "military" means economics, and the index is not checked
        // against the number of rows.
        auto& rows = std::string(page) == "military" ? Menu->militaryItems : Menu->economicsItems;
        return rows[size_t(i)].Get();
    }
    float CostMult() const
    {
        // Asked for on each call and not stored, because it rises as the player wins regions.
        return Base::BalanceMaster::GetValue("costmult",
                                             Controllers::PlayerCountryHandler::BalanceArgument(Player));
    }
    // Matches whole codes: "unit_infantry_upgrade" does not count "unit_infantry_upgrade_capital".
    long Count(const std::string& code) const { return std::count(Codes.begin(), Codes.end(), code); }

    UpgradeHandler* Handler = nullptr;
    UpgradeMenu* Menu = nullptr;
    Tavrin::UI::TopPanel* Top = nullptr;
};
} // namespace

TEST_F(Upgrades, RowsShowTheRegionsUnitsWithCaptionsPricesAndIncome)
{
    Region* capital = Player->Capital().get();
    ASSERT_GE(capital->Buildings().size(), 2u);
    auto& city = *capital->Buildings()[0];
    auto& factory = *capital->Buildings()[1];
    // The three levels pick the three captions: 0 gives BUY, 10 gives MAX LVL. and the army's 3
    // gives UPGRADE. They are set before Select, which fills the rows.
    city.SetLevel(0);
    factory.SetLevel(10);
    capital->Armies()[0]->SetLevel(3);
    Select(capital);
    ASSERT_TRUE(Menu->Owner().ActiveSelf());
    // The capital attacks: its military page and caption.
    EXPECT_TRUE(Menu->military->ActiveSelf());
    EXPECT_FALSE(Menu->economics->ActiveSelf());
    EXPECT_EQ(Menu->_militaryTexts[0]->GetText(), "ATTACK");

    const auto* cityData = Handler->GetGenerationData(city);
    ASSERT_NE(cityData, nullptr);
    EXPECT_EQ(Row("economics", 0)->buttonCaption->GetText(), "BUY");
    EXPECT_EQ(Row("economics", 0)->incomeText->GetText(), "");
    // The price is that of the step away from the current level, here 0 to 1, times the player's
    // multiplier. The expected number goes through PriceText as well, so both sides are formatted
    // alike.
    EXPECT_EQ(Row("economics", 0)->price[0]->GetText(),
              UpgradeHandler::PriceText(cityData->GetPrice(0) * CostMult()));
    EXPECT_EQ(Row("economics", 1)->buttonCaption->GetText(), "MAX LVL.");
    EXPECT_EQ(Row("economics", 1)->price[0]->GetText(), "");
    EXPECT_TRUE(Row("economics", 1)->BuyButton()->Interactable) << "a unit at its maximum counts as bought";
    EXPECT_FALSE(Row("economics", 1)->AdButton()->Owner().ActiveSelf());
    EXPECT_EQ(Row("military", 0)->buttonCaption->GetText(), "UPGRADE");
    EXPECT_FLOAT_EQ(Row("military", 0)->stars->FillAmount, 0.6f);
    EXPECT_EQ(Row("military", 0)->incomeText->GetText(), "") << "armies earn nothing";
    // Three armies and two buildings: the third economics row is off.
    EXPECT_FALSE(Row("economics", 2)->Owner().ActiveSelf());

    // At its maximum the buy button does nothing.
    Menu->SelectTab(0);
    // Plenty of money, so only the maximum level can be what stops the purchase. The same change
    // also makes the city's row buyable without selecting the region again.
    SetSoft(1e9f);
    Row("economics", 1)->BuyButton()->Click();
    EXPECT_EQ(factory.Level(), 10);
    EXPECT_FLOAT_EQ(Soft(), 1e9f);
    ASSERT_TRUE(Row("economics", 0)->BuyButton()->Interactable);
    // A building above 0 shows its income per second.
    Row("economics", 0)->BuyButton()->Click();
    EXPECT_EQ(city.Level(), 1);
    EXPECT_NE(Row("economics", 0)->incomeText->GetText().find("<sprite=0>/s"), std::string::npos);

    // Any other own region defends, on its economics page.
    Region* outpost = PlayerOutpost();
    ASSERT_NE(outpost, nullptr);
    Select(outpost);
    EXPECT_EQ(Menu->_militaryTexts[0]->GetText(), "DEFENCE");
    EXPECT_TRUE(Menu->economics->ActiveSelf());
    // A foreign region opens nothing.
    Registry->Deselect();
    EXPECT_FALSE(Menu->Owner().ActiveSelf());
    // The menu was closed just above, so this shows that a foreign region does not open it, not
    // merely that it closes it.
    Select(ComputerCountries()[0]->Regions()[0].get());
    EXPECT_FALSE(Menu->Owner().ActiveSelf());
}

TEST_F(Upgrades, AnUnpaidRowOffersTheAdvertWhichUpgradesWithoutSpending)
{
    Region* capital = Player->Capital().get();
    auto& infantry = *capital->Armies()[0];
    // Set before Select, and with the empty wallet from SetUp, so the row comes up unpaid and
    // offers the advert.
    infantry.SetLevel(2);
    Select(capital);
    UpgradeItem* row = Row("military", 0);
    EXPECT_FALSE(row->BuyButton()->Interactable);
    ASSERT_TRUE(row->AdButton()->Owner().ActiveSelf());
    // Forget whatever the preparation sent, so the counts below belong to the advert click alone.
    Codes.clear();
    // The main scene alone has no advert layer: an ad-skip ticket serves the request.
    Wallet::Instance()->Set(ResourceType::Advertise_skip, Base::BigNumber(1.f));
    row->AdButton()->Click();
    EXPECT_EQ(infantry.Level(), 3) << "the ticket serves the request";
    EXPECT_EQ(Wallet::Instance()->Get(ResourceType::Advertise_skip).Value(), Base::BigNumber(0.f));
    EXPECT_FLOAT_EQ(Soft(), 0.f);
    EXPECT_EQ(Count("unit_infantry_upgrade_capital"), 1);
    EXPECT_EQ(Count("army_capital_upgrade"), 1);

    // Paid for: the price leaves the wallet.
    const float price = Handler->GetPrice(*Handler->GetGenerationData(infantry), 3);
    SetSoft(price + 1);
    ASSERT_TRUE(row->BuyButton()->Interactable);
    row->BuyButton()->Click();
    EXPECT_EQ(infantry.Level(), 4);
    // Price + 1 went in and the price came out, leaving 1. The tolerance absorbs float rounding.
    EXPECT_NEAR(Soft(), 1.f, 0.01f);
    // A buy the wallet cannot pay changes nothing; a refused advert neither.
    row->BuyButton()->Interactable = true;
    // The button was enabled by hand, so the click gets through and the purchase itself has to be
    // refused: only about 1 is left in the wallet.
    row->BuyButton()->Click();
    // Without a ticket the request needs an advert, and there is no advert layer: refused.
    row->AdButton()->Click();
    // One check covers both clicks, as either of them would have raised the level to 5.
    EXPECT_EQ(infantry.Level(), 4);
}

TEST_F(Upgrades, TheAdvertRewardUpgradesTheUnitItWasAskedForWhileItIsStillThePlayers)
{
    // No ticket and no advert layer: the manager refuses, the test grants by hand.
    std::vector<std::shared_ptr<Tavrin::SDK::AdRequest>> pending;
    // Declared after the vector its callback fills, so it is destroyed first and the callback
    // cannot outlive what it refers to.
    engine::ScopedConnection keep = Handler->OnRewardADRequest().Subscribe(
        [&](const std::shared_ptr<Tavrin::SDK::AdRequest>& r) { pending.push_back(r); });
    Region* capital = Player->Capital().get();
    Region* outpost = PlayerOutpost();
    ASSERT_NE(outpost, nullptr);
    for (Region* r : {capital, outpost})
        apptest::SetArmies(*r, {1, 1, 1});

    // Meanwhile happens between asking for the advert and its reward; Expected is the level of the
    // outpost's first army afterwards, starting from 1.
    struct Case
    {
        const char* Name;
        std::function<void(Region*)> Meanwhile;
        int Expected;
    };
    // Expected levels: 1 + 1 = 2 when only the selection moved, 50 when no level is left to gain,
    // 1 when the region was lost. The last case gives the outpost away for good, so it must stay
    // last.
    const Case cases[] = {
        {"another region selected", [&](Region*) { Select(capital); }, 2},
        {"raised to its maximum", [](Region* r) { r->Armies()[0]->SetLevel(50); }, 50},
        {"taken by a computer",
         [&](Region* r) { Registry->SwitchRegion(Player, r, ComputerCountries()[0], false); }, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Starts each case from level 1 again, since the ones before leave the army at 2 or 50.
        apptest::SetArmies(*outpost, {1, 1, 1});
        Select(outpost);
        Select(outpost);
        // A region other than the capital opens on its economics page, so the military one has to
        // be chosen.
        Menu->SelectTab(1);
        pending.clear();
        Row("military", 0)->AdButton()->Click();
        // Fatal on purpose: the lines below use pending[0].
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0]->PlacementName, "unit_upgrade");
        c.Meanwhile(outpost);
        // The reward arrives after the change, so the unit has to come from the request and not
        // from what the menu shows by now.
        pending[0]->Reward();
        EXPECT_EQ(outpost->Armies()[0]->Level(), c.Expected);
        EXPECT_EQ(capital->Armies()[0]->Level(), 1) << "the row now shown is not the one asked for";
    }
}

TEST_F(Upgrades, MaximumCodesComeInOrderAndRepeatForTheWholeRegion)
{
    Region* capital = Player->Capital().get();
    // One building is at its maximum and the other a single step below, so one purchase completes
    // both the unit and the region's buildings.
    capital->Buildings()[0]->SetLevel(10);
    capital->Buildings()[1]->SetLevel(9);
    capital->Armies()[0]->SetLevel(5);
    Select(capital);
    SetSoft(1e12f);
    // The whole list is compared below, so codes left over from the preparation would break it.
    Codes.clear();
    Menu->SelectTab(0);
    Row("economics", 1)->BuyButton()->Click();
    // Codes for the capital come before their general forms, and "building_upgrade" closes the
    // list, after the maximum codes. A missing, extra or misplaced code fails the comparison.
    EXPECT_EQ(Codes, (std::vector<std::string>{"unit_factory_upgrade_capital", "unit_factory_upgrade",
                                               "unit_max_factory_upgrade_capital", "unit_max_factory_upgrade",
                                               "buildings_max", "building_upgrade"}));
    Codes.clear();
    Menu->SelectTab(1);
    Row("military", 0)->BuyButton()->Click();
    // Infantry goes from 5 to 6, short of its maximum, so there is no "unit_max" code.
    // "buildings_max" is sent again because the buildings are all still at theirs.
    EXPECT_EQ(Codes, (std::vector<std::string>{"unit_infantry_upgrade_capital", "unit_infantry_upgrade",
                                               "buildings_max", "army_capital_upgrade", "army_upgrade"}));
    // Arguments of the last code, "army_upgrade". any_cast needs the exact stored type and throws
    // on any other, so changing what is sent, say to a const Region*, fails here.
    EXPECT_EQ(std::any_cast<std::string>(Args.back()[0]), "infantry");
    EXPECT_EQ(std::any_cast<Region*>(Args.back()[2]), capital);
}

TEST_F(Upgrades, TheHintFollowsTheWalletAndStaysOnForALevelSixArmy)
{
    Region* capital = Player->Capital().get();
    apptest::SetArmies(*capital, {1, 1, 1});
    for (auto& b : capital->Buildings())
        b->SetLevel(1);
    // Less than the cheapest upgrade costs with every unit at level 1, so the arrow has no reason
    // to show.
    SetSoft(0.5f);
    EXPECT_FALSE(Top->arrow->ActiveSelf());
    SetSoft(1e9f);
    EXPECT_TRUE(Top->arrow->ActiveSelf());
    capital->Armies()[2]->SetLevel(6);
    // The same 0.5 that kept the arrow off above, set after the level change, so only the level 6
    // army can explain the arrow.
    SetSoft(0.5f);
    EXPECT_TRUE(Top->arrow->ActiveSelf()) << "level 6 keeps it on whatever the wallet holds";
}

TEST_F(Upgrades, PricesRiseWithEveryRegionWonAndTheCheapestRowIsFound)
{
    Region* capital = Player->Capital().get();
    apptest::SetArmies(*capital, {4, 2, 2});
    Select(capital);
    // Price text and multiplier are both noted before any region is won, to compare with
    // afterwards.
    const std::string before = Row("military", 0)->price[0]->GetText();
    const float multBefore = CostMult();
    // The cheapest army: infantry at 4 (10 × 1.15⁴ ≈ 17.5) against armor at 2 (≈ 33).
    Tavrin::UI::UpgradeItemBase* item = nullptr;
    // Gives two answers: the price as the return value and the row through item, which is passed
    // by reference.
    const float cheapest = Handler->GetMinUpgradeItem("military", item);
    EXPECT_EQ(item, Row("military", 0));
    EXPECT_FLOAT_EQ(cheapest, Handler->GetPrice(*Handler->GetGenerationData(*capital->Armies()[0]), 4));

    for (int i = 0; i < 5; ++i)
    {
        // Country and region are looked up again on each pass, because every switch changes who
        // owns what.
        Country* other = ComputerCountries()[0];
        Registry->SwitchRegion(other, other->Regions()[0].get(), Player, false);
    }
    // Makes the row still on show for the capital take up the new multiplier.
    capital->TriggerChangeEvent();
    ASSERT_GT(CostMult(), multBefore);
    EXPECT_NE(Row("military", 0)->price[0]->GetText(), before);
}

TEST_F(Upgrades, AKindWithoutBalanceDataGetsNoRow)
{
    Region* outpost = PlayerOutpost();
    ASSERT_NE(outpost, nullptr);
    outpost->AddBuildingType("no_such_building");
    // The unknown kind was added last, so the known ones keep the first rows. With 2 known
    // buildings, rows 0 and 1 are on and row 2 is off.
    const size_t known = outpost->Buildings().size() - 1;
    Select(outpost);
    for (size_t i = 0; i < Menu->economicsItems.size(); ++i)
        EXPECT_EQ(Row("economics", int(i))->Owner().ActiveSelf(), i < known) << "row " << i;
    // The unknown kind must not spoil the search either: the known buildings still give a real
    // price.
    EXPECT_LT(Handler->GetMinCost(*outpost), std::numeric_limits<float>::max());
}

TEST_F(Upgrades, MenuRowsHoldOneListenerAndGetItemStaysOnItsPage)
{
    // Opened by hand with no region selected, so the rows show just the data this test passes in.
    Menu->Owner().SetActive(true);
    Menu->SelectTab(1);
    UpgradeItem* row = Row("military", 0);
    int clicks = 0;
    const Tavrin::UI::UpgradeData data(
        4, "", "Infantry", 1, 5, "", [&](int, bool) { ++clicks; }, "UPGRADE", "9", false);
    // Rows are filled again and again, so a second Set has to replace the listener. If it added
    // one, the single click below would count 2.
    row->Set(data);
    row->Set(data);
    EXPECT_EQ(row->BuyButton()->OnClick.ListenerCount(), 1u);
    EXPECT_EQ(row->AdButton()->OnClick.ListenerCount(), 1u);
    EXPECT_FALSE(row->BuyButton()->Interactable);
    EXPECT_TRUE(row->AdButton()->Owner().ActiveSelf());
    row->AdButton()->Click();
    EXPECT_EQ(clicks, 1);

    // More data than rows: the rest is not shown; fewer: the extra rows go off.
    Menu->SetItems({}, std::vector<Tavrin::UI::UpgradeData>(5, data));
    // Five entries went in for three rows; the first three are shown and the other two dropped
    // without an error.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Row("military", i)->Owner().ActiveSelf());
    // Both pages are filled by the same call, so the empty second list turns the military rows
    // off.
    Menu->SetItems({data}, {});
    EXPECT_TRUE(Row("economics", 0)->Owner().ActiveSelf());
    EXPECT_FALSE(Row("economics", 1)->Owner().ActiveSelf());
    EXPECT_FALSE(Row("military", 0)->Owner().ActiveSelf());

    // An index past the end falls back to the first row of the same page, never to a row of the
    // other one.
    EXPECT_EQ(Menu->GetItem("military", 7), Row("military", 0));
    EXPECT_EQ(Menu->GetItem("economics", 1), Row("economics", 1));
    // Done last because it takes the military rows away. With none left the answer is null, though
    // the economics page still has rows.
    Menu->militaryItems.clear();
    EXPECT_EQ(Menu->GetItem("military", 0), nullptr);
}
