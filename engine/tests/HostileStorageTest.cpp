// The save library and the preference store against files a hostile tester plants in the data
// folder: links at the file, its temporary name and its backup, files of a newer format, and
// whether every write is synced.
#include "engine/storage/Preferences.h"
#include "engine/storage/SaveErrors.h"
#include "engine/storage/SaveFile.h"
#include "engine/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace engine;
namespace fs = std::filesystem;

namespace
{
// Not JSON, so a store that follows a link to it sees a broken file.
const std::string OUTSIDE_TEXT = "root:x:0:0:a system file outside the data folder\n";

// Both stores behind one face, so each hostile file is tried on each.
struct Store
{
    const char* Name;
    const char* FileName;
    // Text of a well-formed file for this store. Both members are plain function pointers, which
    // the captureless lambdas below convert to; Use therefore gets its log as an argument.
    std::string (*Valid)();
    // Loads the file, sets a key and writes; rethrows what the store throws.
    void (*Use)(const fs::path& file, std::vector<std::string>& log);
};

// A store added here takes part in each test that loops over the table. Some of those tests branch
// on the name "save" and treat anything else as the preference store, and the newer-version test
// also needs an entry in its map.
const Store STORES[] = {
    {"save", "save.json",
     [] {
         return SaveFile::Serialize({{"a", Value(1)}});
     },
     [](const fs::path& file, std::vector<std::string>&)
     {
         auto save = SaveFile::Open(file);
         // Drops entries held in memory, so that Set has to load the planted file first.
         save->Unload();
         save->Set("b", 2);
     }},
    {"preferences", "preferences.json",
     [] {
         return Preferences::Serialize({{"a", 1}});
     },
     [](const fs::path& file, std::vector<std::string>& log)
     {
         // The reason for a failed load goes to this callback, so the tests look for it in the log
         // rather than in the exception.
         Preferences prefs(file, [&](const std::string& m) { log.push_back(m); });
         prefs.SetInt("b", 2);
         prefs.Save();
     }},
};

// Gives each test a data folder for the stores and, beside it, an outside folder with one file for
// planted links to point to. ExpectOutsideUntouched tells whether a store reached through such a
// link.
class HostileStorageTest : public engine::testing::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        data = dir / "data";
        outside = dir / "etc";
        fs::create_directories(data);
        fs::create_directories(outside);
        WriteText(outside / "passwd", OUTSIDE_TEXT);
    }
    void TearDown() override
    {
        // The fault hook outlives the test that set it and may capture that test's locals, so it
        // must be cleared before the next test writes anything.
        storage::SetWriteFaultForTesting({});
        TempDirTest::TearDown();
    }
    // The outside folder holds exactly its one file, unchanged.
    void ExpectOutsideUntouched(const std::string& what) const
    {
        EXPECT_EQ(ReadText(outside / "passwd"), OUTSIDE_TEXT) << what;
        // Counting catches a file created next to passwd, which comparing passwd alone would miss.
        std::size_t files = 0;
        for ([[maybe_unused]] auto& e : fs::directory_iterator(outside))
            ++files;
        EXPECT_EQ(files, 1u) << what;
    }
    fs::path data, outside;
};
} // namespace

TEST_F(HostileStorageTest, AFileThatIsALinkIsKeptAndNeverWrittenThrough)
{
    // The link's target: a broken file (recovery would back it up and delete it), a valid one (a
    // write would replace it) and a missing one (a write would create it).
    for (const Store& store : STORES)
        for (const char* target : {"passwd", "valid.json", "missing.json"})
        {
            const std::string what = std::string(store.Name) + " -> " + target;
            const fs::path file = data / store.FileName;
            fs::remove_all(data);
            fs::create_directories(data);
            fs::remove(outside / "valid.json");
            if (std::string(target) == "valid.json") WriteText(outside / target, store.Valid());
            const std::string before = fs::exists(outside / target) ? ReadText(outside / target) : "";
            fs::create_symlink(outside / target, file);

            std::vector<std::string> log;
            EXPECT_THROW(store.Use(file, log), SaveIoError) << what;
            if (std::string(store.Name) == "save")
            {
                auto save = SaveFile::Open(file);
                // The folder part is resolved but the last name is not, so the save keeps naming
                // the link and not its target.
                EXPECT_EQ(save->Path(), SaveFile::CanonicalPath(data) / store.FileName) << what;
                const RecoveryResult r = save->RecoverIfBroken();
                EXPECT_EQ(r.outcome, RecoveryResult::Outcome::Unreadable) << what;
                EXPECT_NE(r.error.find("symbolic link"), std::string::npos) << r.error;
                EXPECT_THROW(save->DeleteKey("a"), SaveIoError) << what;
            }
            else
            {
                ASSERT_FALSE(log.empty()) << what;
                EXPECT_NE(log[0].find("symbolic link"), std::string::npos) << log[0];
            }
            EXPECT_TRUE(fs::is_symlink(file)) << what;
            EXPECT_EQ(fs::exists(outside / target) ? ReadText(outside / target) : "", before) << what;
            EXPECT_FALSE(fs::exists(outside / (std::string(target) + ".broken"))) << what;
            // Checked on its own, since the comparison of contents cannot tell a missing file from
            // an empty one.
            EXPECT_FALSE(fs::exists(outside / "missing.json")) << what;
            // Has to go before the folder is checked, which allows just the one file.
            fs::remove(outside / "valid.json");
            ExpectOutsideUntouched(what);
        }
}

TEST_F(HostileStorageTest, APlantedTemporaryNameIsRemovedAsANameOnly)
{
    for (const Store& store : STORES)
        for (const char* planted : {"link", "dangling link", "stale file", "folder"})
        {
            const std::string what = std::string(store.Name) + ": " + planted;
            const fs::path file = data / store.FileName;
            // The store writes to this name first and then renames it to the real one, so whatever
            // sits there must be cleared without being followed.
            const fs::path tmp = storage::TempPathFor(file);
            fs::remove_all(data);
            fs::create_directories(data);
            const std::string kind = planted;
            if (kind == "link") fs::create_symlink(outside / "passwd", tmp);
            // Writing through this link would create created.json outside, which the file count
            // would show.
            if (kind == "dangling link") fs::create_symlink(outside / "created.json", tmp);
            if (kind == "stale file") WriteText(tmp, "half a write");
            if (kind == "folder") fs::create_directories(tmp / "inside");

            std::vector<std::string> log;
            if (kind == "folder")
            {
                // Not a name that can be removed without deleting what is in it: the write fails.
                EXPECT_THROW(store.Use(file, log), SaveIoError) << what;
                EXPECT_TRUE(fs::exists(tmp / "inside")) << what;
            }
            else
            {
                EXPECT_NO_THROW(store.Use(file, log)) << what;
                // exists follows links and reports a dangling one as absent, so is_symlink is
                // needed to see the name itself.
                EXPECT_FALSE(fs::exists(tmp) || fs::is_symlink(tmp)) << what;
                // symlink_status looks at the name and not at what it points to, so a link renamed
                // into place would fail here.
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << what;
                EXPECT_NE(ReadText(file).find("\"b\": 2"), std::string::npos) << what;
            }
            ExpectOutsideUntouched(what);
        }
}

TEST_F(HostileStorageTest, ABackupNameThatIsALinkOrAFolderKeepsTheBrokenFile)
{
    for (const Store& store : STORES)
        for (const char* backup : {"link", "folder"})
        {
            const std::string what = std::string(store.Name) + ": backup is a " + backup;
            const fs::path file = data / store.FileName;
            const fs::path broken = fs::path(file.string() + ".broken");
            fs::remove_all(data);
            fs::create_directories(data);
            WriteText(file, "garbage {");
            if (std::string(backup) == "link")
                fs::create_symlink(outside / "passwd", broken);
            else
                fs::create_directories(broken);

            std::vector<std::string> log;
            if (std::string(store.Name) == "save")
            {
                auto save = SaveFile::Open(file);
                save->Unload();
                const RecoveryResult r = save->RecoverIfBroken();
                // Recovered alone does not mean that the file was moved aside: with no backup
                // made, the broken one is kept, and backedUp and fileRemoved both say so.
                EXPECT_EQ(r.outcome, RecoveryResult::Outcome::Recovered) << what;
                EXPECT_FALSE(r.backedUp) << what;
                EXPECT_FALSE(r.fileRemoved) << what;
            }
            else
            {
                // The preference store never writes over a broken file it could not copy aside ...
                EXPECT_THROW(store.Use(file, log), SaveIoError) << what;
                ASSERT_FALSE(log.empty()) << what;
                EXPECT_NE(log[0].find("backup failed"), std::string::npos) << log[0];
                EXPECT_EQ(ReadText(file), "garbage {") << what;
                // ... and writes once the copy works.
                fs::remove_all(broken);
                // Use builds a new Preferences, which loads the broken file again and so tries the
                // backup once more.
                EXPECT_NO_THROW(store.Use(file, log)) << what;
                EXPECT_EQ(ReadText(broken), "garbage {") << what;
                EXPECT_NE(ReadText(file).find("\"b\": 2"), std::string::npos) << what;
            }
            ExpectOutsideUntouched(what);
        }
}

TEST_F(HostileStorageTest, AFileOfANewerVersionIsNeverRecoveredNorOverwritten)
{
    // Keyed by Store::Name, as at() below throws for a store without an entry.
    const std::map<std::string, std::string> newer = {
        {"save", R"({"format":"save","version":2,"entries":{"a":1}})"},
        {"preferences", R"({"format":"preferences","version":2,"entries":{"a":1}})"},
    };
    for (const Store& store : STORES)
    {
        const fs::path file = data / store.FileName;
        const std::string content = newer.at(store.Name);
        WriteText(file, content);
        std::vector<std::string> log;
        try
        {
            // The two stores fail differently: the save throws SaveVersionError with the number it
            // found, while the preference store logs the version and throws SaveIoError.
            store.Use(file, log);
            ADD_FAILURE() << store.Name << ": no error";
        }
        catch (const SaveVersionError& e)
        {
            EXPECT_EQ(e.FoundVersion(), 2) << store.Name;
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("version 2"), std::string::npos) << e.what();
        }
        catch (const SaveIoError& e) // the preference store names the version in its log
        {
            ASSERT_FALSE(log.empty()) << e.what();
            EXPECT_NE(log[0].find("version 2"), std::string::npos) << log[0];
        }
        if (std::string(store.Name) == "save")
        {
            // Recovery would move aside a file that a newer program can still read, so it has to
            // decline here.
            EXPECT_EQ(SaveFile::Open(file)->RecoverIfBroken().outcome, RecoveryResult::Outcome::Unreadable);
        }
        EXPECT_EQ(ReadText(file), content) << store.Name;
        EXPECT_FALSE(fs::exists(file.string() + ".broken")) << store.Name;
    }
}

TEST_F(HostileStorageTest, EveryWriteSyncsTheFileAndItsFolder)
{
    std::map<storage::WriteStage, int> stages;
    storage::SetWriteFaultForTesting(
        [&](storage::WriteStage s)
        {
            stages[s]++;
            // Zero lets the stage go ahead; an errno value such as EIO would make it fail.
            return 0;
        });
    auto save = SaveFile::Open(data / "save.json");
    save->Set("a", 1); // a write-through change
    // Cache mode changes memory only, so this call adds nothing to the counts.
    save->Set("b", 2, SaveMode::Cache);
    save->Write(); // a flush
    save->DeleteKey("a");
    std::string backupError;
    WriteText(data / "other.json", "broken");
    EXPECT_TRUE(storage::CopyFileAtomic(data / "other.json", data / "other.json.broken", &backupError))
        << backupError;
    Preferences prefs(data / "preferences.json");
    prefs.SetInt("a", 1);
    prefs.Save();
    // Five writes: the Set of a, Write, DeleteKey, CopyFileAtomic and prefs.Save. Each must pass
    // through Rename, Sync and SyncFolder once, as a rename is durable only when the folder is
    // synced too.
    EXPECT_EQ(stages[storage::WriteStage::Rename], 5);
    EXPECT_EQ(stages[storage::WriteStage::Sync], 5);
    EXPECT_EQ(stages[storage::WriteStage::SyncFolder], 5);
}

TEST_F(HostileStorageTest, AFailedFolderSyncFailsTheWriteButKeepsTheNewContent)
{
    auto save = SaveFile::Open(data / "save.json");
    save->Set("a", 1);
    // Fails only the folder sync, after the rename has already put the new file in place. The
    // write of 1 above ran before the hook was set.
    storage::SetWriteFaultForTesting([](storage::WriteStage s)
                                     { return s == storage::WriteStage::SyncFolder ? EIO : 0; });
    save->Set("a", 2, SaveMode::Cache);
    EXPECT_THROW(save->Write(), SaveIoError);
    EXPECT_TRUE(save->IsDirty()); // written again with the next write
    storage::SetWriteFaultForTesting({});
    // With the entries dropped from memory, GetInt has to read the file, and 2 shows that the
    // rename had taken effect.
    save->Unload();
    EXPECT_EQ(save->GetInt("a"), 2);
}
