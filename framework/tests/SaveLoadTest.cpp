/*
 * Checks the save store by running a test engine frame by frame and comparing queued values with a
 * fresh parse of the file. Save only queues a value, and a later flush writes it: the first within
 * the opening frames, the next after a wait of three hundred frames. ForceSave and shutdown write
 * without that wait. The failure tests damage the file or its folder, then check that the queue,
 * the backup and the saved data come through.
 */
#include "SaveTestSupport.h"
#include "engine/Log.h"
#include "engine/storage/GamePrefs.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace savetest;

namespace
{
// Members are built in declaration order, so the engine exists before the store is asked for. The
// fixture does not own the store and never deletes it.
struct SaveLoadFixture : ::testing::Test
{
    engine::testing::TestEngine E;
    SaveLoad* Store = SaveLoad::Instance();
    // The result points into the map passed in, so that map must outlive it. Passing OnDisk()
    // directly works only when the pointer is used within the same statement.
    const engine::Value* Disk(const engine::Value::Map& m, const char* key)
    {
        auto it = m.find(key);
        return it == m.end() ? nullptr : &it->second;
    }
    // The unnamed stream closes at the end of its statement, so the text is on disk before Unload
    // makes the next read go back to the file.
    void WriteRaw(const std::string& text)
    {
        std::ofstream(SaveLoad::SaveFilePath()) << text;
        File().Unload();
    }
};
} // namespace

TEST_F(SaveLoadFixture, LatestQueuedValueWinsAndReachesTheFileNextFrame)
{
    // Slot -1 ends up under the Slot0_ prefix here, the same as slot 0.
    Store->Save("A", 1, -1);
    Store->Save("A", 2, -1);
    EXPECT_EQ(OnDisk().count("Slot0_A"), 0u);
    E.Frames(1);
    auto disk = OnDisk();
    ASSERT_NE(Disk(disk, "Slot0_A"), nullptr);
    EXPECT_EQ(Disk(disk, "Slot0_A")->AsInt(), 2);
}

TEST_F(SaveLoadFixture, LaterChangesWaitThreeHundredFrames)
{
    E.Frames(2); // the exit time's first change is flushed here
    long long flushedAt = E->Time().FrameCount;
    E.Frames(10);
    Store->Save("B", 7, 0);
    // 10 + 289 makes 299 frames since the count noted above, one short of the wait. The two frames
    // after the check pass it.
    E.Frames(300 - 10 - 1);
    EXPECT_EQ(OnDisk().count("Slot0_B"), 0u);
    E.Frames(2);
    EXPECT_EQ(OnDisk().count("Slot0_B"), 1u) << "flushed at " << flushedAt;
}

TEST_F(SaveLoadFixture, ForcedWriteBeatsAnOlderQueuedValueAndKeepsOtherWritersKeys)
{
    E.Frames(2);
    // This 4 is still queued when 5 is forced out. If the forced write left it there, the next
    // flush would put the older value back.
    Store->Save("A", 4, 0);
    File().Set("INSTALL_DATE", "2026-12-27"); // a bare-key writer through the same library
    Store->ForceSave("A", 5, 0);
    EXPECT_EQ(Disk(OnDisk(), "Slot0_A")->AsInt(), 5);
    // 301 frames pass the wait, so a leftover queued value would have reached the file by now.
    E.Frames(301);
    auto disk = OnDisk();
    EXPECT_EQ(Disk(disk, "Slot0_A")->AsInt(), 5);
    ASSERT_NE(Disk(disk, "INSTALL_DATE"), nullptr);
}

TEST_F(SaveLoadFixture, ReadsDoNotSeeQueuedValues)
{
    E.Frames(2);
    Store->Save("Q", 1, 0);
    EXPECT_FALSE(Store->Load("Q", 0, true).has_value());
    // The same miss through LoadAsData gives a record instead of an empty optional: the key is
    // filled in and Data is null, so a caller has to test Data.
    SaveData d = Store->LoadAsData("Q", -1, false);
    EXPECT_EQ(d.Key, "Q");
    EXPECT_TRUE(d.Data.IsNull());
}

TEST_F(SaveLoadFixture, UnparsableFileIsBackedUpOnceAndRecreated)
{
    engine::LogCapture log;
    WriteRaw("garbage{{{");
    EXPECT_FALSE(Store->Load("X", 0, true).has_value());
    auto broken = std::filesystem::path(SaveLoad::SaveFilePath().string() + ".broken");
    ASSERT_TRUE(std::filesystem::exists(broken));
    // The message names the operation and the full key with its slot prefix.
    EXPECT_TRUE(log.Contains("Save file can't be read (Load(Slot0_X))"));

    WriteRaw("second garbage");
    EXPECT_FALSE(Store->Load("X", 0, true).has_value());
    std::ifstream in(broken);
    std::string first((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(first, "garbage{{{") << "a second failure in the run keeps the first backup";

    // No frame has run yet in this test, so this change leaves with the first flush and two frames
    // are enough.
    Store->Save("Y", 1, 0);
    E.Frames(2);
    ASSERT_NE(Disk(OnDisk(), "Slot0_Y"), nullptr);
    EXPECT_EQ(Disk(OnDisk(), "Slot0_Y")->AsInt(), 1);
}

TEST_F(SaveLoadFixture, ReadOrWriteErrorsNeverDeleteTheFileAndKeepTheQueue)
{
    engine::LogCapture log;
    Store->Save("Keep", 1, 0);
    E.Frames(2);
    ASSERT_NE(Disk(OnDisk(), "Slot0_Keep"), nullptr);
    // Make the data folder unusable (works as root too): move it away and put a plain file there.
    auto dir = E->DataDir();
    auto aside = dir.string() + ".aside";
    std::filesystem::rename(dir, aside);
    std::ofstream(dir) << "not a folder";
    Store->Save("Later", 2, 0);
    // The first flush is already spent, so 302 frames are needed to reach the next attempt, which
    // fails because the path's parent is now a plain file.
    E.Frames(302);
    EXPECT_TRUE(SaveLoad::Changed()) << "the failed flush is retried";
    // The plain file has to go first, since the folder is renamed back to that same name.
    std::filesystem::remove(dir);
    std::filesystem::rename(aside, dir);
    E.Frames(302);
    auto disk = OnDisk();
    ASSERT_NE(Disk(disk, "Slot0_Keep"), nullptr);
    ASSERT_NE(Disk(disk, "Slot0_Later"), nullptr);
    EXPECT_EQ(Disk(disk, "Slot0_Keep")->AsInt(), 1);
    EXPECT_EQ(Disk(disk, "Slot0_Later")->AsInt(), 2);
    // A backup is for content that was read but would not parse. A failed read or write must not
    // produce one.
    EXPECT_FALSE(std::filesystem::exists(SaveLoad::SaveFilePath().string() + ".broken"));
}

TEST_F(SaveLoadFixture, DirectoryInPlaceOfTheFileDoesNotStopTheGame)
{
    engine::LogCapture log;
    // Creates a directory at the path of the save file itself, so neither reading nor writing it
    // as a file can succeed.
    std::filesystem::create_directories(SaveLoad::SaveFilePath());
    File().Unload();
    EXPECT_FALSE(Store->Load("X", 0, true).has_value());
    Store->Save("X", 1, 0);
    E.Frames(3);
    EXPECT_TRUE(std::filesystem::is_directory(SaveLoad::SaveFilePath()));
}

TEST_F(SaveLoadFixture, ClearSavesDropsQueuedValuesAndEveryPreference)
{
    E.Frames(2);
    engine::GamePrefs::Get().SetInt("Music_SETTING", 1);
    Store->Save("Old", 1, 0);
    Store->ClearSaves();
    // 400 frames is well past the wait, so a value still queued after the clear would show up in
    // the file.
    E.Frames(400);
    EXPECT_EQ(OnDisk().count("Slot0_Old"), 0u);
    EXPECT_FALSE(engine::GamePrefs::Get().HasKey("Music_SETTING"));
}

TEST_F(SaveLoadFixture, QuitFlushesWhateverTheFrame)
{
    E.Frames(2);
    // The first flush is over, so without the shutdown this value would wait about three hundred
    // more frames.
    Store->Save("AtQuit", 3, 0);
    E->Shutdown();
    EXPECT_EQ(Disk(OnDisk(), "Slot0_AtQuit")->AsInt(), 3);
}

TEST_F(SaveLoadFixture, ExitTimeIsStoredAndAbsentTimeMeasuredOnTheNextRun)
{
    E.Frames(2);
    ASSERT_NE(Disk(OnDisk(), "Slot0_ExitTime"), nullptr);
    E->Shutdown();
    // A second run with its own data folder. The first run's file must be copied in before this
    // engine's first frame.
    engine::testing::TestEngine second;
    std::filesystem::copy_file(SaveLoad::SaveFilePath().string().empty() ? "" : (E.Data.Path() / "save.json"),
                               second.Data.Path() / "save.json");
    // Two hours after the first run's clock is 2 x 3600 = 7200 seconds, the absence expected below
    // within 2 seconds.
    second.Clock->Set(E.Clock->UtcNow() + std::chrono::hours(2));
    // Asked for again because the fixture's pointer was fetched under the first engine.
    auto* store = SaveLoad::Instance();
    second.Frames(1);
    EXPECT_NEAR(double(store->AbsentTime().count()), 7200.0, 2.0);
}
