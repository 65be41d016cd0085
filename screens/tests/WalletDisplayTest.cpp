/*
 * Checks the labels that show wallet amounts, first on bare objects and then in the main scene. A
 * WalletDisplayEntry writes one currency with its icon, and a WalletDisplay gathers the entries
 * and refreshes them when the wallet changes. The tests change the amounts through
 * Wallet::Instance() and read the label text back. On bare objects the entries are made first,
 * because the display has its list filled as soon as it is created.
 */
#include "screens/wallet/WalletDisplay.h"
#include "conquest/currency/Wallet.h"
#include "screens/tests/ScreensFixture.h"

#include <gtest/gtest.h>

using namespace Tavrin::Gameplay::Currency;

namespace
{
struct WalletLabels : ::testing::Test
{
    WalletLabels() { Label = E->CreateObject("Label")->AddComponent<engine::ui::Text>(); }
    WalletDisplayEntry* AddEntry(ResourceType type, bool icon, WalletDisplayEntry::IconPlacement where,
                                 const std::string& extra = "")
    {
        auto* o = E->CreateObject("Entry");
        // The object stays off while the fields are filled; switching it on last makes the entry
        // write its text with the right type, icon and placement. Callers read that text at once,
        // with no frame in between.
        o->SetActive(false);
        auto* entry = o->AddComponent<WalletDisplayEntry>();
        entry->text = o->AddComponent<engine::ui::Text>();
        entry->CurrencyType = type;
        entry->icon = icon;
        entry->iconPlacement = where;
        entry->_additionalText = extra;
        o->SetActive(true);
        return entry;
    }
    engine::testing::TestEngine E;
    engine::ui::Text* Label = nullptr;
};
} // namespace

TEST_F(WalletLabels, EntriesPutTheCurrencyIconBeforeOrAfterTheAmount)
{
    Wallet::Instance()->Set(ResourceType::Hard, BigNumber(12.f));
    using P = WalletDisplayEntry::IconPlacement;
    struct Case
    {
        ResourceType Type;
        bool Icon;
        P Where;
        const char* Text;
    };
    // The extra text, a space here, stands between icon and amount in both placements and is
    // dropped with the icon. The currency that was not set reads 0.
    const Case cases[] = {{ResourceType::Hard, true, P::Pre, "<sprite=1> 12"},
                          {ResourceType::Hard, true, P::Post, "12 <sprite=1>"},
                          {ResourceType::Hard, false, P::Pre, "12"},
                          {ResourceType::Advertise_skip, true, P::Pre, "<sprite=2> 0"}};
    for (const Case& c : cases)
        EXPECT_EQ(AddEntry(c.Type, c.Icon, c.Where, " ")->text->GetText(), c.Text);
}

TEST_F(WalletLabels, TheDisplayRefreshesEveryEntryOnWalletChangesOnlyWhileEnabled)
{
    auto* soft = AddEntry(ResourceType::Soft, true, WalletDisplayEntry::IconPlacement::Pre);
    auto* hidden = AddEntry(ResourceType::Hard, false, WalletDisplayEntry::IconPlacement::Pre);
    hidden->Owner().SetActive(false); // switched-off labels are kept current too
    auto* display = E->CreateObject("Display")->AddComponent<Tavrin::Gameplay::Currency::WalletDisplay>();
    EXPECT_EQ(display->entries.size(), 2u);

    Wallet* wallet = Wallet::Instance();
    wallet->Add(ResourceType::Soft, 1500.f);
    wallet->Add(ResourceType::Hard, 3.f);
    EXPECT_EQ(soft->text->GetText(), "<sprite=0>1.50K");
    EXPECT_EQ(hidden->text->GetText(), "3");

    display->SetEnabled(false);
    wallet->Add(ResourceType::Soft, 500.f);
    // The entry itself is on, yet its label stays: updates reach it through the display, not
    // straight from the wallet.
    EXPECT_EQ(soft->text->GetText(), "<sprite=0>1.50K");
    display->SetEnabled(true);
    wallet->Save();
    // 1500 + 500 = 2000: the amount added while the display was off was kept, and it shows once
    // the display is back on.
    EXPECT_EQ(soft->text->GetText(), "<sprite=0>2.00K");
}

TEST_F(WalletLabels, AnEntryOfAnUnknownCurrencyIsReportedAndSkipped)
{
    // Must exist before AddEntry, because the error is logged while the entry is being switched
    // on.
    engine::LogCapture log;
    auto* bad = AddEntry(ResourceType(7), true, WalletDisplayEntry::IconPlacement::Pre);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unknown currency 7"));
    auto* display = E->CreateObject("Display")->AddComponent<Tavrin::Gameplay::Currency::WalletDisplay>();
    // The wallet change makes the display refresh; the bad entry stays blank through it, though it
    // still counts in the display's list.
    Wallet::Instance()->Add(ResourceType::Soft, 5.f);
    EXPECT_EQ(bad->text->GetText(), "");
    EXPECT_EQ(display->entries.size(), 1u);
}

namespace
{
// Still choosing a country: no income and no capital grant move the amounts.
struct MainSceneWallet : screenstest::MainScene
{
    MainSceneWallet() : MainScene(false) {}
};
} // namespace

TEST_F(MainSceneWallet, TheSceneShowsTheThreeCurrenciesWithTheirIcons)
{
    auto* display = E->FindFirstObjectOfType<Tavrin::Gameplay::Currency::WalletDisplay>(true);
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(display->entries.size(), 3u);
    Wallet::Instance()->Add(ResourceType::Hard, 7.f);
    // Adding to Hard leaves the other two amounts at 0. The scene's labels have a space after the
    // icon, unlike bare entries made without extra text.
    EXPECT_EQ(Get<engine::ui::Text>("MainContainer/WalletDisplay/Soft/Amount").GetText(), "<sprite=0> 0");
    EXPECT_EQ(Get<engine::ui::Text>("MainContainer/WalletDisplay/Hard/Amount").GetText(), "<sprite=1> 7");
    EXPECT_EQ(Get<engine::ui::Text>("MainContainer/WalletDisplay/AdSkip/Amount").GetText(), "<sprite=2> 0");
}

TEST_F(MainSceneWallet, AfterARestartTheFirstFrameShowsTheSavedAmounts)
{
    Wallet::Instance()->Add(ResourceType::Soft, 1500.f);
    Wallet::Instance()->Add(ResourceType::Hard, 7.f);
    // No Save call comes first, so the amounts must reach the data folder without one. Restart
    // runs no frame, which makes the next one the first.
    Restart();
    E.Frames(1);
    EXPECT_EQ(Get<engine::ui::Text>("MainContainer/WalletDisplay/Soft/Amount").GetText(), "<sprite=0> 1.50K");
    EXPECT_EQ(Get<engine::ui::Text>("MainContainer/WalletDisplay/Hard/Amount").GetText(), "<sprite=1> 7");
}
