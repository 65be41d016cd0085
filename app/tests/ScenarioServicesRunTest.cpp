/*
 * Runs the game headless through app::RunGame, or only the hooks meant to come before the first
 * scene, and judges the outcome from the captured log and from what is left in the data directory.
 * Two runs of one test share that directory alone, so the second run's behaviour shows what the
 * first one stored. A LogCapture is built before the run it watches, because the assertions read
 * the log afterwards.
 */
#include "app/BeforeFirstScene.h"
#include "app/Game.h"
#include "engine/Log.h"
#include "engine/storage/Preferences.h"
#include "engine/testing/TestEngine.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{
std::vector<nlohmann::json> Lines(const std::filesystem::path& p)
{
    // A file that cannot be opened gives an empty vector, not an error: the first getline already
    // fails.
    std::ifstream in(p);
    std::vector<nlohmann::json> out;
    // Each line must be a complete JSON document. A blank or cut-off line makes parse throw, which
    // fails the test.
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line));
    return out;
}
int Count(const std::vector<nlohmann::json>& lines, const std::string& name)
{
    // Adds 0 or 1 per line; an entry without "name" is compared as an empty string.
    int n = 0;
    for (const auto& l : lines)
        n += l.value("name", "") == name;
    return n;
}
} // namespace

TEST(ScenarioServicesRunTest, EachHeadlessRunAddsItsLaunchEventsToTheAnalyticsFile)
{
    engine::testing::TempDir data;
    app::Options o;
    o.Headless = true;
    o.Seconds = 6;
    o.DataDir = data.Path().string();
    const auto file = data.Path() / "services" / "analytics.jsonl";
    {
        engine::LogCapture log;
        ASSERT_EQ(app::RunGame(o), 0);
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
        EXPECT_TRUE(log.Contains("[Brimlet] Campaign in json is null")); // organic first launch
    }
    auto first = Lines(file);
    EXPECT_EQ(first.front()["kind"], "activation"); // before the first scene
    EXPECT_EQ(Count(first, "playtime"), 1);
    {
        // A new capture for the second run, so the text searched for below has to come from this
        // launch.
        engine::LogCapture log;
        ASSERT_EQ(app::RunGame(o), 0);
        EXPECT_TRUE(log.Contains("[Brimlet] Not first launch"));
    }
    auto second = Lines(file);
    EXPECT_GT(second.size(), first.size());
    EXPECT_EQ(Count(second, "playtime"), 1); // 6 s + 6 s: the 5 s mark once, 15 s not yet
    engine::Preferences prefs(engine::Preferences::PathIn(data.Path()));
    EXPECT_TRUE(prefs.HasKey("playtimedata"));
    EXPECT_TRUE(prefs.HasKey("afattrdataset2"));
}

TEST(ScenarioServicesRunTest, DamagedRecordIsLoggedAndReplacedAndTheLaunchGoesOn)
{
    engine::testing::TempDir data;
    app::UseGameFileFormats();
    {
        engine::Preferences prefs(engine::Preferences::PathIn(data.Path()));
        prefs.SetString("playtimedata", "this is not a record");
        prefs.Save();
    }
    app::Options o;
    o.Headless = true;
    o.Seconds = 2;
    o.DataDir = data.Path().string();
    engine::LogCapture log;
    ASSERT_EQ(app::RunGame(o), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"playtimedata\" cannot be read"));
    EXPECT_TRUE(log.Contains("Systems initialized"));
    // Opened only after the run, to read what the game stored. The check is that the damaged text
    // is gone, not what took its place.
    engine::Preferences prefs(engine::Preferences::PathIn(data.Path()));
    EXPECT_NE(prefs.GetString("playtimedata"), "this is not a record");
}

TEST(BeforeFirstSceneTest, HooksAreListedOnceAndRunWithoutFailing)
{
    engine::testing::TestEngine engine;
    engine::LogCapture log;
    // The std::string makes this a comparison of text, even where Name is a plain character
    // pointer.
    EXPECT_EQ(app::BeforeFirstSceneHooks().front().Name, std::string("BrimletAnalytics.ZorvikComp.Activate"));
    EXPECT_TRUE(app::RunBeforeFirstSceneHooks().empty());
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 0);
}
