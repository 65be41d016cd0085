// The game run against hostile data folders, assets and scripts: nothing outside the data folder is
// touched, no exception escapes, a half-started game stops with a non-zero status naming the cause.
#include "app/Game.h"
#include "app/ScriptExpectations.h"
#include "app/tests/GameShot.h"
#include "engine/InputScript.h"
#include "engine/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Preferences.h"
#include "engine/testing/TestEngine.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
// Planted outside the data folder and compared byte for byte after the run, so any write through a
// link shows up.
const std::string OUTSIDE_TEXT = "root:x:0:0:a system file outside the data folder\n";

// Returns the bytes unchanged. A file that cannot be opened gives an empty string, not an error.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the file's content. The stream is a temporary, so it is flushed and closed at the end
// of the statement and the game started next sees the full text. The parent folder must already
// exist.
void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Options for a windowless run with a fixed seed. The default of one second is 60 frames, the
// number the log checks below look for.
app::Options Headless(const fs::path& data, double seconds = 1)
{
    app::Options o;
    o.Headless = true;
    o.Seconds = seconds;
    o.DataDir = data.string();
    o.Seed = 3;
    return o;
}

// A copy of the game's assets that a test may break, used by the runs while it lives.
class BrokenAssets
{
public:
    // Copies the whole asset folder and points GLOBKINS_ASSETS at the copy. The old value is
    // copied first, because setenv may invalidate the pointer that getenv returned. An object of
    // this class must therefore exist before RunGame is called.
    BrokenAssets()
    {
        fs::copy(GLOBKINS_ASSETS_DIR, _dir.Path() / "assets", fs::copy_options::recursive);
        const char* old = std::getenv("GLOBKINS_ASSETS");
        if (old) _old = old;
        ::setenv("GLOBKINS_ASSETS", (_dir.Path() / "assets").c_str(), 1);
    }
    // The variable is restored in the destructor's body, which runs before the members are
    // destroyed, so it stops naming the copy while _dir still exists. A variable that was not set
    // before is removed, not set to an empty string.
    ~BrokenAssets()
    {
        if (_old)
            ::setenv("GLOBKINS_ASSETS", _old->c_str(), 1);
        else
            ::unsetenv("GLOBKINS_ASSETS");
    }
    fs::path operator/(const std::string& path) const { return _dir.Path() / "assets" / path; }

private:
    engine::testing::TempDir _dir;
    // Empty when the variable was not set, which is different from being set to an empty string.
    std::optional<std::string> _old;
};
} // namespace

TEST(ScenarioHostileRunTest, ANewerSaveOrPreferenceFileStopsTheRunAndIsLeftAsItIs)
{
    // Both files are well formed and differ from a readable one only in their version, so they
    // must be refused as too new and not handled as damaged.
    const std::map<std::string, std::string> files = {
        {"save.json", R"({"format": "globkins-save", "version": 2, "entries": {"Slot0_Wallet": 1}})"},
        {"preferences.json", R"({"format": "globkins-preferences", "version": 2, "entries": {"a": 1}})"},
    };
    for (const auto& [name, content] : files)
    {
        engine::testing::TempDir data;
        Write(data.Path() / name, content);
        engine::LogCapture log;
        EXPECT_EQ(app::RunGame(Headless(data.Path())), 1) << name;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, (data.Path() / name).string())) << name;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "format version 2")) << name;
        // The refusal has to come before any scene loads; a game that got further could save over
        // the newer file.
        EXPECT_FALSE(log.Contains("Loading scene")) << name;
        EXPECT_EQ(Read(data.Path() / name), content) << name;
        // A backup would mean that the file was taken for a broken one and moved aside.
        EXPECT_FALSE(fs::exists(data.Path() / (name + ".broken"))) << name;
    }
}

TEST(ScenarioHostileRunTest, LinksInTheDataFolderAreNeverFollowed)
{
    // The file, its temporary name and its backup name, each a link to a file outside the folder.
    for (const std::string name : {"save.json", "preferences.json", "save.json.tmp", "preferences.json.tmp",
                                   "save.json.broken", "preferences.json.broken"})
    {
        engine::testing::TempDir data, outside;
        Write(outside.Path() / "passwd", OUTSIDE_TEXT);
        // The suffix has seven characters, so save.json.broken gives save.json. Garbage in that
        // file makes the game want its backup name, which is the very name that holds the link.
        if (name.ends_with(".broken")) // so recovery would back up
            Write(data.Path() / name.substr(0, name.size() - 7), "garbage {");
        fs::create_symlink(outside.Path() / "passwd", data.Path() / name);
        engine::LogCapture log;
        const int status = app::RunGame(Headless(data.Path()));
        EXPECT_TRUE(log.Contains("Quit after 60 frames")) << name;
        EXPECT_EQ(Read(outside.Path() / "passwd"), OUTSIDE_TEXT) << name;
        // The content check alone would miss a new file created beside the target, so the outer
        // folder must still hold exactly one entry.
        EXPECT_EQ(std::distance(fs::directory_iterator(outside.Path()), fs::directory_iterator()), 1) << name;
        if (name.ends_with(".tmp"))
        {
            // A planted temporary name is removed as a name and the run stores everything.
            EXPECT_EQ(status, 0) << name;
            EXPECT_FALSE(fs::is_symlink(data.Path() / name)) << name;
        }
        else
        {
            // Kept as it is, and the run says that it could not store its data.
            EXPECT_EQ(status, 1) << name;
            EXPECT_TRUE(fs::is_symlink(data.Path() / name)) << name;
        }
    }
}

TEST(ScenarioHostileRunTest, AFolderAtThePreferencePathStillStartsEverySystem)
{
    engine::testing::TempDir data;
    // The inner folder makes the path a directory with content, and its survival at the end shows
    // that nothing was cleared away to make room for the file.
    fs::create_directories(data.Path() / "preferences.json" / "inside");
    engine::LogCapture log;
    EXPECT_EQ(app::RunGame(Headless(data.Path())), 1); // the settings could not be stored
    EXPECT_TRUE(log.Contains("Systems initialized"));
    EXPECT_FALSE(log.Contains("could not start"));
    EXPECT_TRUE(log.Contains("Quit after 60 frames"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, (data.Path() / "preferences.json").string()));
    EXPECT_TRUE(fs::is_directory(data.Path() / "preferences.json" / "inside"));
}

TEST(ScenarioHostileRunTest, ABrokenAssetStopsTheRunNamingTheSystemAndTheFile)
{
    // Break gets the text of the intact asset and returns the damaged one. Expected is a part of
    // the error message that must name what failed to start.
    struct Case
    {
        const char* What;
        std::string File;
        std::function<std::string(const std::string&)> Break;
        const char* Expected;
    };
    const std::vector<Case> cases = {
        {"truncated main scene", "Scenes/Main.scene.json",
         [](const std::string& t) { return t.substr(0, t.size() / 2); }, "Cannot load the scene Main"},
        {"countries with a negative range", "Planets/Earth/LOD0/CountriesData.json",
         [](const std::string& t)
         {
             // The file is parsed and written out again, so it stays valid JSON. Only a check of
             // the range itself can reject the offset of -8.
             auto j = nlohmann::json::parse(t);
             j["_countries"][0]["_countryRegions"][0]["_outlineVertices"]["offset"] = -8;
             return j.dump();
         },
         "The system Planet"},
        {"countries sidecar of garbage", "Planets/Earth/LOD0/CountriesData.bin",
         [](const std::string&) { return std::string("garbage"); }, "is not a countries sidecar"},
    };
    for (const Case& c : cases)
    {
        // A fresh copy for every case, so that the damage of one does not carry over into the
        // next.
        BrokenAssets assets;
        Write(assets / c.File, c.Break(Read(assets / c.File)));
        engine::testing::TempDir data;
        engine::LogCapture log;
        EXPECT_EQ(app::RunGame(Headless(data.Path(), 5)), 1) << c.What;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.Expected)) << c.What;
        // The extension is taken off twice because scenes have two: Main.scene.json becomes
        // Main.scene and then Main. For CountriesData.json the second step changes nothing.
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, fs::path(c.File).stem().stem().string())) << c.What;
        EXPECT_FALSE(log.Contains("Systems initialized")) << c.What;
        // Five seconds would be 300 frames, so this line would appear if the game had run on in
        // spite of the failure.
        EXPECT_FALSE(log.Contains("Quit after 300 frames")) << c.What; // stopped at once
    }
}

// The window does not run on half-started either: it shows the failure in the notice dialog.
TEST(RenderHostileRunTest, TheWindowShowsAStartUpFailureInTheNoticeDialog)
{
    BrokenAssets assets;
    Write(assets / "Planets/Earth/LOD0/CountriesData.bin", "garbage");
    engine::testing::TempDir data;
    // Without the accepted terms the window would wait before the main scene, and the broken
    // planet would not be loaded.
    apptest::AcceptTerms(data.Path());
    app::Options o;
    o.Frames = 10;
    o.DataDir = data.Path().string();
    engine::LogCapture log;
    // Unlike the headless run, the window keeps going for its 10 frames so that the dialog can be
    // seen, yet the status still reports the failure.
    EXPECT_EQ(app::RunGame(o), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "The system Planet"));
    EXPECT_TRUE(log.Contains("The notice dialog shows the failure"));
    EXPECT_TRUE(log.Contains("Quit after 10 frames"));
}

TEST(ScenarioHostileRunTest, ARunWhoseLastSaveFailsExitsNonZeroNamingTheFile)
{
    engine::testing::TempDir data;
    engine::LogCapture log;
    // A full disk from the start: no write of the run gets through.
    engine::storage::SetWriteFaultForTesting(
        [](engine::storage::WriteStage s) { return s == engine::storage::WriteStage::Write ? ENOSPC : 0; });
    const int status = app::RunGame(Headless(data.Path()));
    // The fault hook is shared by the whole process. It is cleared before the checks, so writes in
    // later tests work whatever the outcome here.
    engine::storage::SetWriteFaultForTesting({});
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             (data.Path() / "save.json").string() + "' could not be written at quit"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Couldn't write the preferences at quit"));
}

TEST(ScenarioHostileRunTest, EveryWriteOfARunIsSyncedBeforeAndAfterItsRename)
{
    engine::testing::TempDir data;
    std::map<engine::storage::WriteStage, int> stages;
    // This hook only counts. Its return value is the error to inject, and 0 lets the step go
    // ahead.
    engine::storage::SetWriteFaultForTesting(
        [&](engine::storage::WriteStage s)
        {
            stages[s]++;
            return 0;
        });
    const int status = app::RunGame(Headless(data.Path(), 6));
    engine::storage::SetWriteFaultForTesting({});
    EXPECT_EQ(status, 0);
    // Looking up a stage that was not reached gives 0, so without this lower bound the two
    // equalities would also hold for a run that wrote nothing.
    EXPECT_GE(stages[engine::storage::WriteStage::Rename], 3);
    // A file sync belongs to each rename, so that the new name does not come to stand for data
    // that is not on the disk yet. The folder sync counted next does the same for the name itself.
    EXPECT_EQ(stages[engine::storage::WriteStage::Sync], stages[engine::storage::WriteStage::Rename]);
    EXPECT_EQ(stages[engine::storage::WriteStage::SyncFolder], stages[engine::storage::WriteStage::Rename]);
}

// Scripts are checked whole when they are read: times, durations, numbers and expectations.
TEST(ScriptRefusalTest, MalformedScriptsAreRefusedWhenParsed)
{
    // Pairs of a script and a piece of the error it must cause. The value 1e39 is an ordinary
    // double but lies beyond the largest float, about 3.4e38, so it has to be refused before it is
    // narrowed.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {R"([{"at": 1e39, "tap": [1, 1]}])", "\"at\""},
        {R"([{"at": 100000, "tap": [1, 1]}])", "\"at\""},
        {R"([{"at": -1, "tap": [1, 1]}])", "negative"},
        {R"([{"at": 1, "drag": {"from": [0, 0], "to": [1, 1], "seconds": 1e39}}])", "\"seconds\""},
        {R"([{"at": 1, "pinch": {"center": [0, 0], "from": 1e39, "to": 1, "seconds": 1}}])", "\"from\""},
        {R"([{"at": 1, "tap": [1e39, 1]}])", "x"},
        {R"([{"at": 1, "wheel": {"at": [1, 1], "notches": 1e39}}])", "\"notches\""},
        {R"([{"at": 1, "expect": {"text": 5, "is": "a"}}])", "object path"},
        {R"([{"at": 1, "expect": {"text": "Canvas/Label", "is": 5}}])", "a string"},
        {R"([{"at": 1, "expect": {"toggle": "Canvas/Sound", "is": "yes"}}])", "true or false"},
        {R"([{"at": 1, "expect": {"slider": "Canvas/Volume", "is": "loud"}}])", "a number"},
        {R"([{"at": 1, "expect": {"active": "Canvas", "is": 1}}])", "true or false"},
        {R"([{"at": 1, "expect": {"toggle": "A", "slider": "B", "is": true}}])", "one of"},
        {R"([{"at": 1, "expect": {"visible": "Canvas", "is": true}}])", "unknown expectation"},
        {R"([{"at": 1, "expect": {"toggle": "Canvas/Sound"}}])", "needs \"is\""},
    };
    for (const auto& [text, error] : bad)
    {
        try
        {
            // The check for expectations is handed in by the caller, so that errors in them also
            // surface while parsing and not when their time comes in the run.
            engine::InputScript::Parse(nlohmann::json::parse(text), "s.json", app::ValidateExpectation);
            ADD_FAILURE() << "accepted: " << text;
        }
        catch (const engine::ScriptError& e)
        {
            EXPECT_NE(std::string(e.what()).find(error), std::string::npos) << text << ": " << e.what();
            // Actions are numbered from 1 in messages, and every script here has just one.
            EXPECT_NE(std::string(e.what()).find("action 1"), std::string::npos) << e.what();
        }
    }
    // The other side of the limits: a time of 86400 is accepted where 100000 was not, a drag may
    // have a negative duration although a time may not be negative, and the actions need not be in
    // order of time.
    EXPECT_NO_THROW(engine::InputScript::Parse(
        nlohmann::json::parse(R"([{"at": 86400, "expect": {"slider": "A", "is": 0.5}},
                                  {"at": 0, "drag": {"from": [0, 0], "to": [1, 1], "seconds": -1}}])"),
        "s.json", app::ValidateExpectation));
}

TEST(ScriptRefusalTest, TheGameRefusesABadScriptWithTheUsage)
{
    engine::testing::TempDir dir;
    Write(dir.Path() / "s.json", R"([{"at": 0.5, "expect": {"text": 5, "is": {"x": 1}}}])");
    // The data folder is a subfolder that does not exist yet, apart from the script that lies
    // beside it.
    app::Options o = Headless(dir.Path() / "data");
    o.ScriptFile = (dir.Path() / "s.json").string();
    ::testing::internal::CaptureStderr();
    const int status = app::RunGame(o);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Status 2 stands for a refused command line or script and differs from the 1 of a run that
    // failed.
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find("s.json, action 1"), std::string::npos) << err;
    EXPECT_NE(err.find("usage: globkins"), std::string::npos) << err;
}
