/*
 * Runs the whole game through app::RunGame, the entry that takes the parsed options, and judges it
 * by its exit status, its log and the files it leaves. A temporary data folder keeps the runs
 * apart; where one run must find what another saved, both get the same folder. The scene list
 * reader is also called directly with malformed lists, and one run asks for a window while no
 * display is available.
 */
#include "app/Game.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/testing/TestEngine.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace
{
// Gives the position of the first record that contains the text, or npos when none does. Positions
// stand for time here, as records are kept in the order they were logged.
size_t IndexOf(const engine::LogCapture& log, const std::string& text)
{
    for (size_t i = 0; i < log.Records().size(); ++i)
        if (log.Records()[i].Message.find(text) != std::string::npos) return i;
    return std::string::npos;
}
} // namespace

TEST(ScenarioGameRunTest, HeadlessRunGoesFromLaunchToMainAndInitialisesSystemsInOrder)
{
    engine::testing::TempDir data;
    engine::LogCapture log;
    app::Options o;
    o.Headless = true;
    o.Seconds = 60;
    o.DataDir = data.Path().string();
    o.Seed = 7;
    ASSERT_EQ(app::RunGame(o), 0);
    size_t launch = IndexOf(log, "Loading scene Launch");
    size_t main = IndexOf(log, "Loading scene Main");
    size_t first = IndexOf(log, "Initializing system LoadingProcess");
    size_t second = IndexOf(log, "Initializing system EntitySystem");
    size_t done = IndexOf(log, "Systems initialized");
    // npos is the largest size_t, so a missing line would look like the latest one. With launch
    // and done known to be present, the strict chain below also proves that the three lines
    // between them were logged.
    ASSERT_NE(launch, std::string::npos);
    ASSERT_NE(done, std::string::npos);
    EXPECT_LT(launch, main);
    EXPECT_LT(main, first);
    EXPECT_LT(first, second);
    EXPECT_LT(second, done);
    // A headless run steps 60 frames for each second asked for, so 60 seconds give 3600 frames.
    EXPECT_TRUE(log.Contains("Quit after 3600 frames"));
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
}

TEST(ScenarioGameRunTest, UnknownSceneFailsWithAClearMessage)
{
    engine::testing::TempDir data;
    engine::LogCapture log;
    app::Options o;
    o.Headless = true;
    o.Frames = 1;
    o.Scene = "NoSuchScene";
    o.DataDir = data.Path().string();
    EXPECT_EQ(app::RunGame(o), 1);
    EXPECT_TRUE(log.Contains("Scenes/NoSuchScene"));
}

TEST(ScenarioGameRunTest, SecondRunFindsWhatTheFirstSaved)
{
    engine::testing::TempDir data;
    app::Options o;
    o.Headless = true;
    o.Seconds = 12;
    o.DataDir = data.Path().string();
    {
        // The capture ends with this block, so the lines looked for after the second run cannot
        // come from the first.
        engine::LogCapture log;
        ASSERT_EQ(app::RunGame(o), 0);
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
    }
    std::ifstream in(data.Path() / "save.json");
    std::string first((std::istreambuf_iterator<char>(in)), {});
    // Asserted rather than expected: the second run has nothing to find unless these entries were
    // stored. A save file that is absent reads as an empty string and stops here too.
    ASSERT_NE(first.find("\"Slot0_ExitTime\""), std::string::npos);
    ASSERT_NE(first.find("\"Slot0_TimeActions\""), std::string::npos);
    EXPECT_NE(first.find("\"format\": \"globkins-save\""), std::string::npos); // the game names its formats
    std::ifstream prefsIn(data.Path() / "preferences.json");
    const std::string prefs((std::istreambuf_iterator<char>(prefsIn)), {});
    EXPECT_NE(prefs.find("\"globkins-preferences\""), std::string::npos) << prefs;
    engine::LogCapture log;
    // The options are reused with only the length changed; the shared data folder is what links
    // the two runs.
    o.Seconds = 1;
    ASSERT_EQ(app::RunGame(o), 0);
    EXPECT_TRUE(log.Contains("Last exit "));
    EXPECT_TRUE(log.Contains("saved countdowns of"));
}

TEST(ScenarioGameRunTest, BrokenSaveFilesNeverStopTheGame)
{
    // Three kinds of damage: bytes that are not JSON, an empty file, and a valid beginning cut off
    // in the middle of a key.
    for (std::string content : {std::string("garbage \x01\x02 {{"), std::string(),
                                std::string("{\"format\": \"globkins-save\", \"ver")})
    {
        engine::testing::TempDir data;
        std::ofstream(data.Path() / "save.json") << content;
        engine::LogCapture log;
        app::Options o;
        o.Headless = true;
        o.Seconds = 1;
        o.DataDir = data.Path().string();
        EXPECT_EQ(app::RunGame(o), 0);
        // A backup is demanded only where there was content to keep.
        if (!content.empty())
        {
            EXPECT_TRUE(std::filesystem::exists(data.Path() / "save.json.broken")) << content;
        }
    }
    // A folder in its place: the game plays on, and the exit status says the run could not be stored.
    engine::testing::TempDir data;
    std::filesystem::create_directories(data.Path() / "save.json");
    engine::LogCapture log;
    app::Options o;
    o.Headless = true;
    o.Seconds = 1;
    o.DataDir = data.Path().string();
    EXPECT_EQ(app::RunGame(o), 1);
    EXPECT_TRUE(log.Contains("Quit after 60 frames"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             (data.Path() / "save.json").string() + "' could not be written"));
    // The folder must still be there: saving may fail, but it may not clear the path by removing
    // what stands on it.
    EXPECT_TRUE(std::filesystem::is_directory(data.Path() / "save.json"));
}

TEST(GameRunTest, ABadSceneListNamesItsFile)
{
    // An empty list, a string in place of the list, a misspelt key, and an array where the object
    // should be.
    for (const char* text : {R"({"scenes": []})", R"({"scenes": "Main"})", R"({"scene": ["Main"]})", "[1]"})
    {
        engine::testing::TempDir root;
        std::filesystem::create_directories(root.Path() / "Scenes");
        std::ofstream(root.Path() / "Scenes" / "BuildSettings.json") << text;
        engine::Assets assets(root.Path());
        try
        {
            app::ReadBuildScenes(assets);
            ADD_FAILURE() << text;
        }
        catch (const std::runtime_error& e)
        {
            // Only std::runtime_error is caught above. An exception straight from the JSON library
            // is not derived from it and would fail the test, so the reader has to turn such
            // errors into one that names the file.
            EXPECT_NE(std::string(e.what()).find("BuildSettings.json"), std::string::npos) << e.what();
        }
    }
}

TEST(GameRunTest, TheWindowWithoutADisplaySaysSoAndFails)
{
    // Removes an environment variable for the life of the object and puts it back at the end of
    // the test, so later tests in the same process see the old environment.
    struct Unset
    {
        const char* Name;
        std::string Old;
        bool Had = false;
        explicit Unset(const char* name) : Name(name)
        {
            // The value is copied before unsetenv, because the pointer from getenv may not stay
            // valid after it. Had tells a variable that was set to an empty string from one that
            // was not set.
            if (const char* v = std::getenv(name)) Old = v, Had = true;
            unsetenv(name);
        }
        ~Unset()
        {
            if (Had) setenv(Name, Old.c_str(), 1);
        }
    } driver("SDL_VIDEODRIVER"), x11("DISPLAY"), wayland("WAYLAND_DISPLAY");
    engine::testing::TempDir data;
    app::Options o;
    // Headless is left off, so the run takes the path that opens a window.
    o.Frames = 1;
    o.DataDir = data.Path().string();
    ::testing::internal::CaptureStderr();
    EXPECT_NE(app::RunGame(o), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("no display found"), std::string::npos) << said;
    EXPECT_NE(said.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << said;
}
