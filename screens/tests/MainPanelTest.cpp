/*
 * Tests the main panel of the heads-up display: the countdown text, the nuke timer, the sliding
 * side menus, the zoom buttons and the layout in different window shapes. The countdown is a
 * static function and is checked without a scene; the rest runs on the main scene. Most slide
 * checks set the open flag and then call Slide with a chosen frame time, which makes positions
 * exact without waiting for frames. The layout checks work in canvas units, and a hidden or
 * sliding piece must be put in place before its rectangle is read.
 */
#include "screens/hud/MainPanel.h"
#include "screens/hud/ZoomPanel.h"
#include "screens/tests/ScreensFixture.h"

#include <gtest/gtest.h>
#include <vector>

using namespace std::chrono_literals;
using Tavrin::UI::MainPanel;

TEST(MainPanelTest, CountdownShowsTotalHoursMinutesSeconds)
{
    struct Case
    {
        std::chrono::milliseconds Eta;
        const char* Text;
    };
    // Whole days count as hours: a day-long wait must not read as a few seconds.
    const Case cases[] = {{1h + 2min + 3s, "01:02:03"},    {25h, "25:00:00"},         {0s, "00:00:00"},
                          {59s + 999ms, "00:00:59"},       {48h + 5s, "48:00:05"},    {-5s, "00:00:00"},
                          {23h + 59min + 59s, "23:59:59"}, {120h + 1min, "120:01:00"}};
    // Hours are the total and may pass two digits, so 120 h 1 min reads "120:01:00". Fractions of
    // a second are cut off, not rounded: 59.999 s reads "00:00:59". A negative time reads as zero.
    for (const Case& c : cases)
        EXPECT_EQ(MainPanel::FormatCountdown(c.Eta), c.Text) << c.Eta.count();
}

namespace
{
struct MainPanelScene : screenstest::MainScene
{
    MainPanel& Panel() { return Get<MainPanel>("MainContainer/MainPanel"); }
    float LeftX() { return Panel()._leftRect->AnchoredPosition.x; }
    float RightX() { return Panel()._rightRect->AnchoredPosition.x; }
};
} // namespace

TEST_F(MainPanelScene, TheSceneUsesTheRealPanelFoundByTheFrameworkBase)
{
    // The lookup by the framework's base type must give this very panel, not a second one beside
    // it.
    EXPECT_EQ(Service->GetElementByType<Tavrin::UI::MainPanelBase>(), &Panel());
    EXPECT_TRUE(Panel().openmenu);
}

TEST_F(MainPanelScene, NukeTimerShowsTheCountdownOrTheAdvertMarkAndClampsTheFill)
{
    MainPanel& panel = Panel();
    // The arguments are the time left, whether the button is ready, and the fill. While it is not
    // ready the button is locked and the countdown takes the place of the advert mark.
    panel.SetNukeTimer(1h + 2min + 3s, false, 0.25f);
    EXPECT_FALSE(panel.NukeButton()->Interactable);
    EXPECT_FALSE(panel.nukeAD->Enabled());
    EXPECT_EQ(panel.nukeETA->GetText(), "01:02:03");
    EXPECT_FLOAT_EQ(panel.nukeFill->FillAmount, 0.25f);

    // When ready, the text is emptied; a zero time alone would read "00:00:00".
    panel.SetNukeTimer(0s, true, 1.f);
    EXPECT_TRUE(panel.NukeButton()->Interactable);
    EXPECT_TRUE(panel.nukeAD->Enabled());
    EXPECT_EQ(panel.nukeETA->GetText(), "");

    // Fills outside 0 to 1 are clamped: -0.5 shows as 0 and 1.7 as 1, while 0.6 passes unchanged.
    for (auto [given, shown] : std::vector<std::pair<float, float>>{{-0.5f, 0.f}, {1.7f, 1.f}, {0.6f, 0.6f}})
    {
        panel.SetNukeTimer(10s, false, given);
        EXPECT_FLOAT_EQ(panel.nukeFill->FillAmount, shown) << given;
    }
    EXPECT_NE(panel.NukeAttentionMark(), nullptr);
}

TEST_F(MainPanelScene, SideMenusSlideInOutAndStayOutWhileAnExceptionShows)
{
    MainPanel& panel = Panel();
    // The scene starts them out of view; a long frame puts them at their targets at once.
    panel.Slide(0.1f);
    EXPECT_FLOAT_EQ(LeftX(), 92.f);
    EXPECT_FLOAT_EQ(RightX(), -92.f);

    // A 60 fps frame covers a sixth of the way, never overshooting.
    panel.openmenu = false;
    // The share covered is ten times the frame time, up to the whole way: 1/60 s gives a sixth,
    // 0.1 s gives everything. From 92 towards -150 the left menu moves by 242 / 6, about 40.3, and
    // stands near 51.7.
    panel.Slide(1.f / 60.f);
    EXPECT_NEAR(LeftX(), 92.f + (-150.f - 92.f) / 6.f, 1e-3);
    EXPECT_NEAR(RightX(), -92.f + (150.f + 92.f) / 6.f, 1e-3);
    // Without a cap, five seconds would carry the menus fifty times the distance. They must stop
    // exactly at their targets.
    panel.Slide(5.f);
    EXPECT_FLOAT_EQ(LeftX(), -150.f);
    EXPECT_FLOAT_EQ(RightX(), 150.f);

    panel.openmenu = true;
    ASSERT_FALSE(panel.exceptions.empty());
    // An active object from the exceptions list keeps the menus out even though openmenu is true,
    // so the Slide below must leave the left one at -150.
    engine::GameObject* nukeBar = panel.exceptions.front().Get();
    nukeBar->SetActive(true);
    EXPECT_FALSE(panel.MenusShown());
    panel.Slide(0.1f);
    EXPECT_FLOAT_EQ(LeftX(), -150.f);
    nukeBar->SetActive(false);
    EXPECT_TRUE(panel.MenusShown());

    // Driven by the frames themselves, the menus come back in.
    E.Frames(120);
    // Compared with a tolerance because short frames each cover a part of the remaining way, so
    // the menus close in on the target instead of landing on it exactly.
    EXPECT_NEAR(LeftX(), 92.f, 0.01);
    EXPECT_NEAR(RightX(), -92.f, 0.01);
}

TEST_F(MainPanelScene, SideMenusAreFullyOnScreenShownAndFullyOffScreenHidden)
{
    const engine::ui::Rect screen = Get<engine::ui::Canvas>("MainContainer").CanvasRect();
    for (const char* menu : {"MainContainer/MainPanel/LeftMenu", "MainContainer/MainPanel/RightMenu"})
    {
        SCOPED_TRACE(menu);
        // A menu centred SHOWN_X from its screen edge would stick out if it were wider than twice
        // that.
        EXPECT_LE(RectOf(menu).Width, 2 * MainPanel::SHOWN_X);
        Panel().openmenu = true;
        Panel().Slide(1.f);
        const engine::ui::Rect in = RectOf(menu);
        EXPECT_GE(in.X, 0.f);
        EXPECT_LE(in.X + in.Width, screen.Width);
        Panel().openmenu = false;
        Panel().Slide(1.f);
        const engine::ui::Rect out = RectOf(menu);
        // Either side will do, so the same check serves the left and the right menu.
        EXPECT_TRUE(out.X + out.Width <= 0.f || out.X >= screen.Width) << out.X;
    }
}

TEST_F(MainPanelScene, ZoomButtonsPassTheSameStepOnPointerDown)
{
    auto& zoom = Get<Tavrin::UI::ZoomPanel>("MainContainer/MainPanel/ZoomPanel");
    std::vector<std::pair<char, float>> calls;
    zoom.SetPlusCallback([&](float d) { calls.emplace_back('+', d); });
    zoom.SetMinusCallback([&](float d) { calls.emplace_back('-', d); });
    engine::ui::PointerEventData press;
    zoom._plusButton->OnPointerDown(press);
    zoom._minusButton->OnPointerDown(press);
    zoom._minusButton->OnPointerUp(press); // only presses count
    ASSERT_EQ(calls.size(), 2u);
    // Both buttons pass the same positive step. The direction lies in which callback runs, so the
    // minus callback has to subtract it itself.
    EXPECT_EQ(calls[0], std::make_pair('+', zoom._delta));
    EXPECT_EQ(calls[1], std::make_pair('-', zoom._delta));
    EXPECT_GT(zoom._delta, 0.f);
}

TEST_F(MainPanelScene, NoPanelRunsIntoAnotherInAnyWindowShape)
{
    // The heads-up pieces that stay on screen together, with the country label shown.
    const std::vector<std::string> pieces = {"MainContainer/TopPanel",
                                             "MainContainer/WalletDisplay",
                                             "MainContainer/CountryPanel",
                                             "MainContainer/MainPanel/LeftMenu",
                                             "MainContainer/MainPanel/RightMenu",
                                             "MainContainer/MainPanel/ZoomPanel/PlusButton",
                                             "MainContainer/MainPanel/ZoomPanel/MinusButton",
                                             "MainContainer/MainPanel/ViewToggleButton"};
    Object("MainContainer/CountryPanel").SetActive(true);
    Panel().openmenu = true;
    Panel().Slide(1.f);
    // Strict comparisons let pieces touch: spans 0 to 10 and 10 to 20 share an edge but do not
    // overlap.
    const auto overlap = [](const engine::ui::Rect& a, const engine::ui::Rect& b)
    { return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height; };
    struct Shape
    {
        int W, H;
    };
    // The shapes run from 0.4 times as wide as high (400x1000) to more than four times (2560x600),
    // with a square in between.
    for (const Shape& s : {Shape{540, 960}, Shape{960, 540}, Shape{1920, 1080}, Shape{1080, 1920},
                           Shape{400, 1000}, Shape{800, 800}, Shape{540, 700}, Shape{2560, 600}})
    {
        SCOPED_TRACE(std::to_string(s.W) + "x" + std::to_string(s.H));
        E->Screen().Width = s.W;
        E->Screen().Height = s.H;
        // Read again for each shape, since the canvas area depends on the window size just set.
        const engine::ui::Rect screen = Get<engine::ui::Canvas>("MainContainer").CanvasRect();
        std::vector<engine::ui::Rect> rects;
        for (const std::string& piece : pieces)
        {
            const engine::ui::Rect r = RectOf(piece);
            EXPECT_TRUE(r.X >= 0 && r.Y >= 0 && r.X + r.Width <= screen.Width + 0.01f &&
                        r.Y + r.Height <= screen.Height + 0.01f)
                << piece << " leaves the window";
            rects.push_back(r);
        }
        // Starting j after i checks each pair once and never a piece against itself: eight pieces
        // make 28 pairs for each shape.
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(overlap(rects[i], rects[j])) << pieces[i] << " runs into " << pieces[j];
    }
}
