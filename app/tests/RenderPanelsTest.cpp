// The settings panel as the player opens it: a drawn icon on every row and the privacy button above
// Clear saves. Only the panel's window is compared, so the globe behind it may change its look.
// GLOBKINS_UPDATE_REFERENCES=1 writes the reference anew.
#include "app/tests/GameShot.h"
#include "app/tests/PlayerSave.h"
#include "engine/sdl/tests/ScreenshotCompare.h"
#include "engine/testing/TestEngine.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

TEST(RenderPanels, TheSettingsPanelShowsItsIconsAndThePrivacyButton)
{
    const std::string data = GLOBKINS_TEST_DATA_DIR;
    engine::testing::TempDir dir;
    apptest::AcceptTerms(dir.Path());
    // In play: the side menus are hidden while a country is being chosen.
    apptest::SavePlayerCountry(dir.Path());
    int status = -1;
    const std::string shot = apptest::RunForShot(dir.Path(), data + "/OpenSettings.json", 75, status);
    ASSERT_EQ(status, 0);
    if (shot.empty()) GTEST_SKIP() << "no window";

    const std::string reference = data + "/SettingsPanel.png";
    const engine::render::Texture actual = engine::render::Texture::LoadPng(shot);
    ASSERT_EQ(actual.Width(), 540);
    ASSERT_EQ(actual.Height(), 960);
    if (std::getenv("GLOBKINS_UPDATE_REFERENCES"))
    {
        ASSERT_TRUE(actual.SavePng(reference));
        GTEST_SKIP() << "wrote " << reference;
    }
    // The panel's window, 480x680 in the middle of the screen.
    EXPECT_LE(engine::sdl::testing::ShareOff(actual, engine::render::Texture::LoadPng(reference), 30, 140,
                                             480, 680),
              engine::sdl::testing::SHARE_OFF_ALLOWED);
    if (HasFailure())
        std::filesystem::copy_file(shot, ::testing::TempDir() + "/RenderPanels-actual.png",
                                   std::filesystem::copy_options::overwrite_existing);
}
