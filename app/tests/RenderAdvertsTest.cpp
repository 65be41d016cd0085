// The consent panel and the house advert in the window: a first run shows the terms panel and goes on to
// the main scene once Accept is tapped, a second run goes straight there; the pictures of the panel and
// of a rewarded house advert are pinned. GLOBKINS_UPDATE_REFERENCES=1 writes the references anew.
#include "app/Game.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/sdl/tests/ScreenshotCompare.h"
#include "engine/storage/Preferences.h"
#include "engine/testing/TestEngine.h"
#include "services/adverts/DesktopMediation.h"
#include "services/consent/TermsAndPrivacyPolicyFlow.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace
{
const std::string DATA = GLOBKINS_TEST_DATA_DIR;

// The run ends by itself after the given number of frames. Runs given the same folder share their
// preferences and save, and the fixed seed keeps random choices the same between runs.
app::Options WindowRun(const engine::testing::TempDir& data, long long frames)
{
    app::Options o;
    o.DataDir = data.Path().string();
    o.Frames = frames;
    o.Seed = 1;
    return o;
}

// Reads the preferences through a new object once the game has ended, so it sees what was stored
// and not what the game held in memory.
bool Accepted(const engine::testing::TempDir& data)
{
    engine::Preferences prefs(engine::Preferences::PathIn(data.Path()));
    return prefs.GetInt(Brimlet::TermsAndPrivacyPolicyFlow::TermsAcceptedKey) == 1;
}
} // namespace

// Three runs share one data folder and each builds on the one before: no input, then a tap on
// Accept, then no input again. Their order can't be changed.
TEST(RenderTermsPanel, FirstRunWaitsForAcceptThenTheMainSceneLoadsAndTheSecondRunGoesStraightThere)
{
    engine::testing::TempDir data;
    const std::string shot = (data.Path() / "terms.png").string();
    {
        engine::LogCapture log;
        app::Options o = WindowRun(data, 40);
        o.ScreenshotFile = shot;
        ASSERT_EQ(app::RunGame(o), 0);
        // A run without a window still returns 0, so the missing picture is the sign of it. The
        // skip leaves the whole test, including the later runs.
        if (!std::filesystem::exists(shot)) GTEST_SKIP() << "no window";
        EXPECT_TRUE(log.Contains("[Brimlet] Showing the terms panel"));
        EXPECT_FALSE(log.Contains("Loading scene Main")) << "the launch waits for the player";
    }
    engine::sdl::testing::ExpectMatchesReference(shot, DATA + "/TermsPanel.png", 540, 960);
    // Seeing the panel must not count as consent.
    EXPECT_FALSE(Accepted(data));
    {
        // The panel comes back, and a tap on Accept lets the game on.
        engine::LogCapture log;
        const std::string script = (data.Path() / "accept.json").string();
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the game opens it. The tap's x of 270 is the middle of the 540 wide window;
        // if the button moves, this point must follow.
        std::ofstream(script) << R"([{"at": 0.8, "tap": [270, 712]}])";
        app::Options o = WindowRun(data, 90);
        o.ScriptFile = script;
        ASSERT_EQ(app::RunGame(o), 0);
        EXPECT_TRUE(log.Contains("[Brimlet] Showing the terms panel"));
        EXPECT_TRUE(log.Contains("Loading scene Main"));
    }
    EXPECT_TRUE(Accepted(data));
    {
        // A new capture for each run keeps the second run's lines from answering these checks.
        // With no script to tap Accept, only the stored consent can let the main scene load.
        engine::LogCapture log;
        ASSERT_EQ(app::RunGame(WindowRun(data, 20)), 0);
        EXPECT_FALSE(log.Contains("[Brimlet] Showing the terms panel"));
        EXPECT_TRUE(log.Contains("Loading scene Main"));
    }
}

// Drives the mediation directly, without the game's scenes: request an advert, wait for it to
// load, show it, then compare the picture.
TEST(RenderHouseAdvert, RewardedAdvertShowsTheGamesArtAndItsCountdown)
{
    constexpr int WIDTH = 270, HEIGHT = 480;
    engine::testing::TestEngine E;
    std::unique_ptr<engine::sdl::SdlWindow> window;
    try
    {
        window = std::make_unique<engine::sdl::SdlWindow>(*E, "House advert", WIDTH, HEIGHT);
    }
    catch (const engine::sdl::WindowError& e)
    {
        GTEST_SKIP() << "no window: " << e.what();
    }
    auto renderer = std::make_unique<engine::sdl::GlRenderer>(*E);
    // No scene is loaded, so the test makes its own camera; the fixed colour keeps the background
    // the same in each picture.
    E->CreateObject("Camera")->AddComponent<engine::render::Camera>()->BackgroundColor =
        engine::Color(0.2f, 0.5f, 0.3f);
    services::DesktopMediation mediation(*E);
    bool loaded = false;
    services::MediationListener listener;
    listener.OnLoaded = [&](services::AdKind, const services::MediationAd&) { loaded = true; };
    mediation.SetListener(listener);
    mediation.CreateAd(services::AdKind::Rewarded, "");
    mediation.Load(services::AdKind::Rewarded);
    // Loading is answered some frames later and not at once, so the test runs one frame past the
    // fill time before it checks the flag.
    E.Frames(services::DesktopMediation::FILL_FRAMES + 1);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(mediation.Show(services::AdKind::Rewarded));
    // The reference shows the countdown at this moment; a different wait can change the picture.
    E.Seconds(1.5);
    const std::string shot = (E.Data.Path() / "advert.png").string();
    ASSERT_TRUE(renderer->SaveScreenshot(shot));
    engine::sdl::testing::ExpectMatchesReference(shot, DATA + "/HouseAdvert.png", WIDTH, HEIGHT);
    E->Shutdown();
    // The renderer draws into the window, so it goes first, and both go before the engine they
    // were built on.
    renderer.reset();
    window.reset();
}
