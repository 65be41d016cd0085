/*
 * Checks the main scene's interface as it stands after loading: which elements can be found, what
 * lies on the screen, and which dialogs wait hidden. A fixture on top of the shared main scene
 * adds a containment test for rectangles, and the tests reach objects by their scene paths through
 * the inherited lookups. Positions of the HUD are read after enough frames for the menus to
 * settle. Dialogs are opened by their own methods, and the active flag of the owning object tells
 * whether they closed again.
 */
#include "engine/ui/Button.h"
#include "engine/ui/CanvasSystem.h"
#include "framework/runtime/SystemHandler.h"
#include "framework/ui/ButtonWidget.h"
#include "screens/dialogs/InformationPanel.h"
#include "screens/hud/MainPanel.h"
#include "screens/hud/NukePanel.h"
#include "screens/hud/TopPanel.h"
#include "screens/settings/SettingsPanel.h"
#include "screens/tests/ScreensFixture.h"

#include <gtest/gtest.h>

using namespace Tavrin::UI;

namespace
{
struct MainSceneLayout : screenstest::MainScene
{
    // Edges may touch, so a rectangle lies inside itself. The far edges are compared as position
    // plus size: an inner box at X 90 and 20 wide fails in an outer one from 0 to 100, since 110
    // passes the edge.
    static bool Inside(const engine::ui::Rect& inner, const engine::ui::Rect& outer)
    {
        return inner.X >= outer.X && inner.Y >= outer.Y && inner.X + inner.Width <= outer.X + outer.Width &&
               inner.Y + inner.Height <= outer.Y + outer.Height;
    }
};
} // namespace

TEST_F(MainSceneLayout, InterfaceSystemComesFirstAndTheDebugLabelResolvesByKey)
{
    auto* handler = E->FindFirstObjectOfType<SystemHandler>(true);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetSystemOfType<UIService>(), Service);
    // The trailing slash belongs to the key.
    auto* key = Service->GetActiveContainer()->GetElementByKey("DebugGameState/");
    EXPECT_NE(dynamic_cast<ButtonWidget*>(key), nullptr);
    EXPECT_NE(Service->GetElementByType<TopPanel>(), nullptr);
    EXPECT_NE(Service->GetElementByType<NukePanel>(), nullptr);
    // The camera's marker and view toggle are in place for it to wire.
    EXPECT_NO_THROW(Object("MainContainer/CanvasAdapterPoint"));
    EXPECT_NE(Object("MainContainer/MainPanel/ViewToggleButton").GetComponent<engine::ui::Button>(), nullptr);
}

TEST_F(MainSceneLayout, TheHudIsDrawnOnScreenAndTheDialogsWaitHidden)
{
    const engine::ui::Rect screen = Get<engine::ui::Canvas>("MainContainer").CanvasRect();
    E.Frames(60); // the side menus slide in
    for (const char* path :
         {"MainContainer/TopPanel", "MainContainer/WalletDisplay", "MainContainer/MainPanel/LeftMenu",
          "MainContainer/MainPanel/RightMenu", "MainContainer/MainPanel/ZoomPanel",
          "MainContainer/MainPanel/ZoomPanel/PlusButton", "MainContainer/MainPanel/RightMenu/NukeSlot",
          "MainContainer/TopPanel/PlayerName"})
        EXPECT_TRUE(Inside(RectOf(path), screen)) << path;
    // The top bar and the wallet do not overlap.
    EXPECT_LE(RectOf("MainContainer/TopPanel").Y + RectOf("MainContainer/TopPanel").Height,
              RectOf("MainContainer/WalletDisplay").Y);

    // The nuke button waits for the player's third fight.
    for (const char* hidden :
         {"MainContainer/SettingsPanel", "MainContainer/InformationPanel", "MainContainer/ConfirmationPanel",
          "MainContainer/NukePanel", "MainContainer/MainPanel/RightMenu/NukeSlot/NukeButton"})
        EXPECT_FALSE(Object(hidden).ActiveSelf()) << hidden;

    // The canvas draws textured sprites and glyphs; every texture loaded.
    engine::ui::DrawList list;
    engine::ui::CanvasSystem::Of(*E).BuildDrawList(list);
    int textured = 0, glyphs = 0;
    for (const auto& item : list.Items)
    {
        // The comparison adds 0 or 1, and an item with both a texture and an atlas counts in both
        // sums.
        textured += item.Texture != nullptr;
        glyphs += item.Atlas != nullptr;
    }
    // Lower bounds, so adding art or text does not break the test.
    EXPECT_GT(textured, 30);
    EXPECT_GT(glyphs, 50);
}

TEST_F(MainSceneLayout, SettingsAndNoticeOpenAndCloseOverTheHud)
{
    auto& settings = Get<SettingsPanel>("MainContainer/SettingsPanel");
    settings.Show();
    // The window is measured against its own panel, not against the canvas.
    EXPECT_TRUE(Inside(RectOf("MainContainer/SettingsPanel/Window"), RectOf("MainContainer/SettingsPanel")));
    Get<engine::ui::Button>("MainContainer/SettingsPanel/Window/CloseButton").Click();
    EXPECT_FALSE(settings.Owner().ActiveSelf());

    InformationPanel::Instance()->Show(std::nullopt, "Hello", nullptr, nullptr);
    EXPECT_GT(RectOf("MainContainer/InformationPanel/Window").Width, 0.f);
    InformationPanel::Instance()->Close();
    // Closing hides the panel but keeps it: the instance and its object are still read here.
    EXPECT_FALSE(InformationPanel::Instance()->Owner().ActiveSelf());
}
