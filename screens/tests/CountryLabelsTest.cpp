/*
 * Tests the country label and the last-country pop-up on the main scene. Both are fetched from the
 * interface service by base type and cast to the concrete class, so the tests can read the text
 * objects behind the public setters. Data goes in through those setters or a button click, and
 * comes back as label text, counted events or a laid-out rectangle. Positions are compared in
 * canvas units, so screen points are scaled first.
 */
#include "engine/ui/Canvas.h"
#include "screens/hud/CountryPanel.h"
#include "screens/hud/LastCountryPopUP.h"
#include "screens/tests/ScreensFixture.h"

#include <gtest/gtest.h>

using namespace Tavrin::UI;

namespace
{
struct CountryLabels : screenstest::MainScene
{
    CountryPanel& Panel()
    {
        // The cast is to a reference, so an element of another subclass throws std::bad_cast here
        // instead of giving a null panel.
        return dynamic_cast<CountryPanel&>(*Service->GetElementByType<CountryPanelBase>());
    }
    LastCountryPopUP& PopUp()
    {
        return dynamic_cast<LastCountryPopUP&>(*Service->GetElementByType<LastCountryPopUPBase>());
    }
};
} // namespace

TEST_F(CountryLabels, TheLabelShowsTypedNamesAsTypedUnderTheTopBar)
{
    CountryPanel& panel = Panel();
    EXPECT_FALSE(panel.Visible()) << "hidden until a region is selected close up";
    struct Case
    {
        const char *Title, *Owner, *OwnerLine;
    };
    for (const Case& c :
         {Case{"North March", "Alpha", "Owned by Alpha"},
          Case{"<b>Bob</b>", "<sprite=1>", "Owned by <sprite=1>"}, Case{"East March", "", "Owned by "}})
    {
        panel.SetCountryInfo(c.Title, c.Owner);
        // The first argument goes into the first label, the scene's upper line.
        EXPECT_EQ(panel._countryText->GetText(), c.Title);
        EXPECT_EQ(panel._regionText->GetText(), c.OwnerLine);
        // With rich text on, a typed "<b>Bob</b>" would lose its tags and turn bold.
        EXPECT_FALSE(panel._regionText->RichText);
        EXPECT_FALSE(panel._countryText->RichText);
    }
    // The names cross over: the title label sits on the scene object called Region.
    EXPECT_EQ(&panel._countryText->Owner(), &Object("MainContainer/CountryPanel/Region"));
    panel.SetVisible(true);
    const auto label = RectOf("MainContainer/CountryPanel");
    // under the top bar and the wallet row, never over the currencies
    const auto wallet = RectOf("MainContainer/WalletDisplay");
    EXPECT_GE(label.Y, wallet.Y + wallet.Height);
    EXPECT_LT(label.Y, wallet.Y + wallet.Height + 40);
}

TEST_F(CountryLabels, TheBubblesButtonsRaiseItsEventsAndItFollowsTheScreenPoint)
{
    auto* bare = E->CreateObject("Bare")->AddComponent<LastCountryPopUP>();
    EXPECT_NO_THROW(bare->Click()) << "no listener";
    EXPECT_NO_THROW(bare->Close());

    LastCountryPopUP& popUp = PopUp();
    popUp.SetVisible(true);
    int clicked = 0, closed = 0;
    auto a = popUp.OnClicked.Subscribe([&] { ++clicked; });
    auto b = popUp.OnClosed.Subscribe([&] { ++closed; });
    popUp._button->Click();
    // Comparing both counters at once also catches a button that raises the other's event.
    EXPECT_EQ(std::make_pair(clicked, closed), std::make_pair(1, 0));
    popUp._closeButton->Click();
    EXPECT_EQ(std::make_pair(clicked, closed), std::make_pair(1, 1));
    EXPECT_FALSE(popUp.Visible()) << "the country view hides it on close";
    popUp.SetVisible(true);

    popUp.SetName("<b>Bob</b>");
    EXPECT_EQ(popUp._countryNameText->GetText(), "<b>Bob</b>");
    EXPECT_FALSE(popUp._countryNameText->RichText);

    // It stands on the point: centred over it, its bottom edge there.
    const float scale = Get<engine::ui::Canvas>("MainContainer").ScaleFactor();
    // The setter takes screen pixels while RectOf answers in canvas units. At a scale of 2 the
    // point passed is (400, 1000), which reads back as (200, 500).
    popUp.SetScreenPosition(glm::vec2(200, 500) * scale);
    const auto bubble = RectOf("MainContainer/LastCountryPopUP");
    EXPECT_NEAR(bubble.Center().x, 200, 0.5f);
    EXPECT_NEAR(bubble.Y + bubble.Height, 500, 0.5f);
}
