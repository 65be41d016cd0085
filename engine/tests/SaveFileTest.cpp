/*
 * Exercises the JSON save document against real files in a temporary folder. A document is opened
 * by path, loads its file on first access, takes changes in memory and puts them on disk either at
 * once or at the next Write. The tests look at both sides: Unload forces the next read to come
 * from the file, while ReadText and WriteText reach the file behind the document's back. Later
 * tests damage the file, make single write stages fail, kill a writing process and write from
 * several threads, and check that either the old or the new content is left.
 */
#include "engine/storage/SaveFile.h"
#include "engine/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace
{
// Opening SavePath() again yields the same document while one is held, so state can carry over
// between handles within a test. Tests therefore call Unload when they want to see what the file
// holds.
class SaveFileTest : public engine::testing::TempDirTest
{
protected:
    fs::path SavePath() const { return dir / "save.json"; }
    std::shared_ptr<SaveFile> Save() const { return SaveFile::Open(SavePath()); }
    void TearDown() override
    {
        // The fault hook is global to the storage code, so it is cleared here even when a test
        // stops half way; otherwise it would make writes of later tests fail.
        storage::SetWriteFaultForTesting({});
        TempDirTest::TearDown();
    }
};

// "R" + number, built without operator+(const char*, string&&), which trips a false
// -Wrestrict of g++ 12 at -O3.
std::string Key(const char* prefix, int i)
{
    std::string s(prefix);
    s += std::to_string(i);
    return s;
}

// Builds a nested record from i alone, so a test can compare a stored record with a freshly built
// one. For i = 12 it gives CountryKey C12, CapitalKey R10 (12 - 12 % 10), Explored true, building
// levels 5, 6, 7 (12 % 7 = 5) and army levels 2, 3, 4. RegionKey holds i itself, so records of
// different i are unequal.
Value RegionRecord(int i)
{
    Value r;
    r["CountryKey"] = "C" + std::to_string(i % 50);
    r["RegionKey"] = "R" + std::to_string(i);
    r["CapitalKey"] = "R" + std::to_string(i - i % 10);
    r["CountryName"] = "Country " + std::to_string(i % 50);
    r["Explored"] = i % 3 == 0;
    for (int b = 0; b < 3; ++b)
        r["Buildings"].PushBack(Value::Map{{"Level", b + i % 7}, {"Key", "building" + std::to_string(b)}});
    for (int a = 0; a < 3; ++a)
        r["Armies"].PushBack(Value::Map{{"Level", a + i % 5}, {"Key", "army" + std::to_string(a)}});
    return r;
}
} // namespace

TEST_F(SaveFileTest, MissingFileIsAnEmptyDocument)
{
    auto save = Save();
    EXPECT_FALSE(save->FileExists());
    EXPECT_FALSE(save->HasKey("x"));
    EXPECT_EQ(save->Size(), 0u);
    EXPECT_EQ(save->Get("x"), std::nullopt);
    EXPECT_EQ(save->GetInt("x", 7), 7);
    EXPECT_FALSE(save->FileExists()); // reading never creates the file
    // Write creates the file even though no key was ever set and nothing is dirty.
    save->Write();
    EXPECT_TRUE(save->FileExists());
    // After Unload, Size() loads again, this time from the file just written, which must parse as
    // an empty document.
    save->Unload();
    EXPECT_EQ(save->Size(), 0u);
}

TEST_F(SaveFileTest, ValuesKeepTheirTypesThroughTheFile)
{
    auto save = Save();
    const DateTime date = *DateTime::Parse("2026-12-27T15:56:29.0000000Z");
    save->Set("int", 42);
    // A whole float has to be told apart from the integer 2 in the text, or it would come back as
    // an int.
    save->Set("wholeFloat", 2.0);
    // 0.25 is exact in binary, so the equality check after the round trip needs no tolerance.
    save->Set("float", 0.25f);
    save->Set("bool", true);
    save->Set("string", "h\xC3\xA9llo \"world\"\n");
    save->Set("date", date);
    save->Set("list", Value::List{1, 2.5, "x", Value()});
    save->Set("map", Value::Map{{"a", 1}, {"b", Value::Map{{"c", false}}}});
    save->Set("record", RegionRecord(12));
    save->Set("big", std::int64_t{1} << 53);

    save->Unload(); // as a new run would: read everything back from the file
    EXPECT_TRUE(save->Get("int")->IsInt());
    EXPECT_EQ(save->GetInt("int"), 42);
    EXPECT_TRUE(save->Get("wholeFloat")->IsFloat());
    EXPECT_EQ(save->GetFloat("wholeFloat"), 2.0);
    EXPECT_EQ(save->GetAs<float>("float"), 0.25f);
    EXPECT_EQ(save->GetBool("bool"), true);
    EXPECT_EQ(save->GetString("string"), "h\xC3\xA9llo \"world\"\n");
    EXPECT_EQ(save->GetDate("date"), date);
    // Dates are stored as strings, so the same entry can be read as text and as a date.
    EXPECT_EQ(save->GetString("date"), "2026-12-27T15:56:29.0000000Z");
    EXPECT_EQ(*save->Get("list"), (Value::List{1, 2.5, "x", Value()}));
    EXPECT_EQ(save->Get("map")->Find("b")->Find("c")->AsBool(), false);
    EXPECT_EQ(*save->Get("record"), RegionRecord(12));
    EXPECT_EQ(save->GetInt("big"), std::int64_t{1} << 53);
    // Strict typed reads: the wrong type gives the default.
    EXPECT_EQ(save->GetFloat("int", -1.0), -1.0);
    // No conversion takes place even where it would lose nothing: 2.0 read as an int gives the
    // default -1.
    EXPECT_EQ(save->GetInt("wholeFloat", -1), -1);
    EXPECT_EQ(save->GetAs<int>("string"), std::nullopt);
    EXPECT_EQ(save->GetDate("string"), std::nullopt);
}

TEST_F(SaveFileTest, SaveLoadSaveGivesTheSameBytes)
{
    auto save = Save();
    for (int i = 0; i < 20; ++i)
        save->Set("Slot0_R" + std::to_string(i), RegionRecord(i), SaveMode::Cache);
    // The current time differs from run to run, so the fraction of a second gets varied digits.
    // One third, below, has no exact decimal form. Both must print the same text again after being
    // parsed.
    save->Set("ExitTime", DateTime::UtcNow(), SaveMode::Cache);
    save->Set("Float", 1.0f / 3.0f, SaveMode::Cache);
    save->Write();
    const std::string first = ReadText(SavePath());
    save->Unload();
    // The second write has to start from parsed content. Without the Unload and Load it would just
    // print the original in-memory values again.
    save->Load();
    save->Write();
    EXPECT_EQ(ReadText(SavePath()), first);
    // Same check through the static functions, with no document involved. The path passed to Parse
    // is there for its error messages.
    EXPECT_EQ(SaveFile::Serialize(SaveFile::Parse(first, SavePath())), first);
}

TEST_F(SaveFileTest, TheFileFormatIsTheDocumentedOne)
{
    auto save = Save();
    save->Set("Slot0_Wallet", Value::Map{{"Soft", 12}, {"Rate", 1.5}}, SaveMode::Cache);
    save->Set("DAY_ROW", 3, SaveMode::Cache);
    save->Write();
    // Keys come out sorted, not in the order they were set: DAY_ROW was set second but stands
    // first, and Rate precedes Soft. Each entry takes one line, and nested values are written
    // without spaces. A change to any of this alters the bytes of existing saves.
    EXPECT_EQ(ReadText(SavePath()), "{\n"
                                    "  \"format\": \"save\",\n"
                                    "  \"version\": 1,\n"
                                    "  \"entries\": {\n"
                                    "    \"DAY_ROW\": 3,\n"
                                    "    \"Slot0_Wallet\": {\"Rate\":1.5,\"Soft\":12}\n"
                                    "  }\n"
                                    "}\n");
    SaveFile::Open(dir / "empty.json")->Write();
    EXPECT_EQ(ReadText(dir / "empty.json"),
              "{\n  \"format\": \"save\",\n  \"version\": 1,\n  \"entries\": {}\n}\n");
}

TEST_F(SaveFileTest, TheApplicationNamesTheFormat)
{
    // FormatName is shared by all documents, so it must be put back for the tests that follow. The
    // checks between are EXPECT ones, which carry on after a failure and so still reach the
    // restoring line.
    const std::string before = SaveFile::FormatName;
    SaveFile::FormatName = "other-save";
    SaveFile::Open(dir / "named.json")->Write();
    EXPECT_NE(ReadText(dir / "named.json").find("\"format\": \"other-save\""), std::string::npos);
    WriteText(SavePath(), R"({"format":"save","version":1,"entries":{}})");
    EXPECT_THROW(Save()->Load(), SaveFormatError); // another application's file
    SaveFile::FormatName = before;
}

TEST_F(SaveFileTest, OneDocumentPerCanonicalPath)
{
    fs::create_directories(dir / "sub");
    auto a = Save();
    // save.json does not exist at this point, so the two handles can be matched by their resolved
    // path alone, not by comparing files.
    auto b = SaveFile::Open(dir / "sub" / ".." / "." / "save.json");
    EXPECT_EQ(a.get(), b.get());
    // The link points back at its own parent folder, so link/save.json is another name for the
    // same file.
    fs::create_directory_symlink(dir, dir / "link");
    EXPECT_EQ(SaveFile::Open(dir / "link" / "save.json").get(), a.get());
    EXPECT_NE(SaveFile::Open(dir / "other.json").get(), a.get());
    EXPECT_EQ(a->Path(), SaveFile::CanonicalPath(SavePath()));
    EXPECT_EQ(a->BrokenPath(), fs::path(a->Path().string() + ".broken"));
}

TEST_F(SaveFileTest, WritersNeverDropEachOthersKeys)
{
    // The save store queues and flushes its keys; the advert counters are written directly.
    auto store = SaveFile::Open(SavePath());
    // A differently spelled path, but the same document as store. This is why a write through
    // either handle carries the keys of both.
    auto counters = SaveFile::Open(dir / "." / "save.json");
    store->Set("Slot0_A", 1, SaveMode::Cache);
    counters->Set("DAYS_SPEND_COUNT", 4); // written at once, with the store's unwritten key
    store->Set("Slot0_B", 2, SaveMode::Cache);
    store->Write();
    counters->Set("INTERSTITIAL_EVENT_COUNT", 9);

    const Value::Map file = SaveFile::Parse(ReadText(SavePath()), SavePath());
    EXPECT_EQ(file.at("Slot0_A"), Value(1));
    EXPECT_EQ(file.at("Slot0_B"), Value(2));
    EXPECT_EQ(file.at("DAYS_SPEND_COUNT"), Value(4));
    EXPECT_EQ(file.at("INTERSTITIAL_EVENT_COUNT"), Value(9));
}

TEST_F(SaveFileTest, ForcedWriteKeepsACounterWrittenJustBefore)
{
    // a counter that the advert counters write directly into the file just before a forced
    // write of another key is still in the file afterwards.
    auto save = Save();
    save->Set("Slot0_Wallet", 10, SaveMode::Cache); // the cache copy is in use
    // Needed before the Reload further down, which drops unwritten changes: without this write the
    // wallet entry would be lost.
    save->Write();
    SaveFile::Open(SavePath())->Set("REWARDED_EVENT_COUNT", 3); // direct write
    // ForceSave: reload the copy from the file, put the value, write the copy back.
    save->Reload();
    save->Set("Slot0_SKIN", 1, SaveMode::Cache);
    save->Write(Durability::Synced);
    save->Unload();
    EXPECT_EQ(save->GetInt("REWARDED_EVENT_COUNT"), 3);
    EXPECT_EQ(save->GetInt("Slot0_SKIN"), 1);
    EXPECT_EQ(save->GetInt("Slot0_Wallet"), 10);
}

TEST_F(SaveFileTest, CacheModeStaysInMemoryUntilWrite)
{
    auto save = Save();
    save->Set("a", 1);
    // The file as it stands with a alone. The cached set and the cached delete must both leave
    // these bytes untouched.
    const std::string before = ReadText(SavePath());
    save->Set("b", 2, SaveMode::Cache);
    EXPECT_TRUE(save->IsDirty());
    EXPECT_EQ(save->GetInt("b"), 2);
    EXPECT_EQ(ReadText(SavePath()), before);
    // The result tells that the key was there, although its removal has not reached the file yet.
    EXPECT_TRUE(save->DeleteKey("a", SaveMode::Cache));
    EXPECT_EQ(ReadText(SavePath()), before);
    save->Write();
    EXPECT_FALSE(save->IsDirty());
    save->Unload();
    EXPECT_FALSE(save->HasKey("a"));
    EXPECT_EQ(save->GetInt("b"), 2);
}

// A snapshot equal to what the document holds leaves nothing for a write to carry, so the periodic
// flush of an unchanged game waits for no disk; a forced write of it still goes to the file.
TEST_F(SaveFileTest, TheSameValueAgainLeavesTheDocumentClean)
{
    auto save = Save();
    save->Set("r", RegionRecord(3), SaveMode::Cache);
    save->Write();
    // The new value is compared with the one held in memory; equal content built anew counts as
    // unchanged.
    save->Set("r", RegionRecord(3), SaveMode::Cache);
    EXPECT_FALSE(save->IsDirty());
    save->Set("r", RegionRecord(4), SaveMode::Cache);
    EXPECT_TRUE(save->IsDirty());
    save->Write();
    // With the file gone, a set of the same value in the default mode must still write. If equal
    // values skipped the write, the file would not come back.
    fs::remove(SavePath());
    save->Set("r", RegionRecord(4));
    EXPECT_TRUE(fs::exists(SavePath()));
    EXPECT_FALSE(save->IsDirty());
}

TEST_F(SaveFileTest, ReloadReadsTheFileAgain)
{
    auto save = Save();
    save->Set("a", 1);
    // Changes the file without the document knowing, as another program could.
    WriteText(SavePath(), SaveFile::Serialize({{"a", Value(5)}, {"z", Value("new")}}));
    EXPECT_EQ(save->GetInt("a"), 1); // the in-memory copy until reloaded
    save->Set("pending", 1, SaveMode::Cache);
    save->Reload();
    EXPECT_EQ(save->GetInt("a"), 5);
    EXPECT_EQ(save->GetString("z"), "new");
    EXPECT_FALSE(save->HasKey("pending")); // unwritten cache changes are dropped by a reload
    EXPECT_FALSE(save->IsDirty());
}

TEST_F(SaveFileTest, DeleteKeyAndDeleteFile)
{
    auto save = Save();
    // Deleting an absent key returns false and does not write, so no file appears.
    EXPECT_FALSE(save->DeleteKey("missing"));
    EXPECT_FALSE(save->FileExists()); // nothing to write
    save->Set("a", 1);
    save->Set("b", 2);
    EXPECT_TRUE(save->DeleteKey("a"));
    save->Unload();
    EXPECT_FALSE(save->HasKey("a"));
    EXPECT_TRUE(save->HasKey("b"));

    // Clears the copy in memory along with the file; otherwise b would still be found and the next
    // write would bring it back.
    save->DeleteFile();
    EXPECT_FALSE(save->FileExists());
    EXPECT_FALSE(save->HasKey("b"));
    EXPECT_NO_THROW(save->DeleteFile()); // already gone
    save->Set("fresh", 1);
    save->Unload();
    // Fresh is the sole key, so neither a nor b survived the deletion in memory or on disk.
    EXPECT_EQ(save->Keys(), std::vector<std::string>{"fresh"});
}

TEST_F(SaveFileTest, UnparsableContentIsAFormatError)
{
    // A well-formed document to damage: with one character added at its end, or cut short at
    // several places.
    const std::string valid = SaveFile::Serialize({{"a", Value(1)}, {"b", RegionRecord(1)}});
    // Covers text that is not JSON, JSON of the wrong shape, and a header whose format, version or
    // entries is missing or wrong. The string of four zero bytes is given its length, since a
    // plain literal would end at the first zero and repeat the empty case.
    std::vector<std::string> broken = {
        "",
        "garbage",
        std::string("\0\0\0\0", 4),
        "[]",
        "{}",
        R"({"format":"other","version":1,"entries":{}})",
        R"({"format":"save","entries":{}})",
        R"({"format":"save","version":0,"entries":{}})",
        R"({"format":"save","version":1,"entries":[]})",
        R"({"format":"save","version":1})",
        valid + "x",
    };
    // The document ends in a closing brace and a newline. Cutting 3 characters removes that brace,
    // while cutting just 1 would take the newline and leave complete JSON.
    for (std::size_t cut : {std::size_t{1}, valid.size() / 3, valid.size() / 2, valid.size() - 3})
        broken.push_back(valid.substr(0, cut));
    for (const std::string& content : broken)
    {
        WriteText(SavePath(), content);
        auto save = Save();
        // Makes the next access read the new content even if the document was loaded before.
        save->Unload();
        try
        {
            // Any access loads the document, so a plain key query reports the parse error too.
            save->HasKey("a");
            ADD_FAILURE() << "no error for: " << content.substr(0, 40);
        }
        catch (const SaveFormatError& e)
        {
            EXPECT_NE(std::string(e.what()).find(save->Path().string()), std::string::npos) << e.what();
            EXPECT_EQ(e.Path(), save->Path());
        }
        // The failed load leaves the document unloaded rather than empty. An empty one could be
        // written out and replace the player's file.
        EXPECT_FALSE(save->IsLoaded());
        EXPECT_THROW(save->Get("a"), SaveFormatError); // and again until recovered
        EXPECT_TRUE(fs::exists(SavePath()));           // never deleted by a read
    }
}

TEST_F(SaveFileTest, DeepOrHugeContentIsAFormatErrorNotACrash)
{
    auto save = Save();
    // 100000 open brackets would exhaust the stack of a parser that recurses without a limit.
    std::string deep = R"({"format":"save","version":1,"entries":{"a":)" + std::string(100000, '[');
    WriteText(SavePath(), deep);
    EXPECT_THROW(save->Load(), SaveFormatError);

    // A file over the size bound is refused before it is read.
    {
        std::ofstream out(SavePath(), std::ios::binary | std::ios::trunc);
    }
    // Sets the length without writing that much data. One byte over the limit is enough to be
    // refused.
    fs::resize_file(SavePath(), storage::MaxFileBytes + 1);
    EXPECT_THROW(save->Load(), SaveFormatError);
}

// Found by the save-file fuzzer: a value nested 61 or 62 deep fitted in the file's 64 levels but
// could not be set again, so a load and a save of the same value failed. Loads now refuse what
// Set refuses.
TEST_F(SaveFileTest, ALoadedValueIsNeverTooDeepToSetAgain)
{
    // Gives a document whose entry d is a list within a list, depth levels in all: nested(2) holds
    // [[]].
    auto nested = [](int depth)
    {
        return R"({"format":"save","version":1,"entries":{"d":)" + std::string(std::size_t(depth), '[') +
               std::string(std::size_t(depth), ']') + "}}";
    };
    auto save = Save();
    WriteText(SavePath(), nested(SaveFile::MaxValueDepth + 1));
    EXPECT_THROW(save->Load(), SaveFormatError);

    WriteText(SavePath(), nested(SaveFile::MaxValueDepth));
    // The load before failed, so this one starts again from the replaced file, now exactly at the
    // limit.
    save->Reload();
    const auto value = save->Get("d");
    ASSERT_TRUE(value);
    EXPECT_NO_THROW(save->Set("d", *value));
}

TEST_F(SaveFileTest, UnreadableFileIsAnIoErrorAndIsKept)
{
    fs::create_directory(SavePath()); // a directory where the file should be
    auto save = Save();
    try
    {
        save->Load();
        FAIL();
    }
    catch (const SaveIoError& e)
    {
        EXPECT_NE(std::string(e.what()).find(save->Path().string()), std::string::npos) << e.what();
    }
    EXPECT_THROW(save->Write(), SaveIoError);
    // Recovery tells unreadable from broken. When the content cannot be read it may well be
    // intact, so nothing is copied aside, removed or replaced.
    const RecoveryResult r = save->RecoverIfBroken();
    EXPECT_EQ(r.outcome, RecoveryResult::Outcome::Unreadable);
    EXPECT_FALSE(r.backupTried);
    EXPECT_TRUE(fs::is_directory(SavePath()));
    EXPECT_FALSE(fs::exists(save->BrokenPath()));
    EXPECT_THROW(save->DeleteFile(), SaveIoError);
    EXPECT_TRUE(fs::is_directory(SavePath()));
}

TEST_F(SaveFileTest, APipeAtThePathIsAnIoErrorNotAHang)
{
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here. The load must notice that this is not a regular file.
    ASSERT_EQ(::mkfifo(SavePath().c_str(), 0600), 0);
    auto save = Save();
    EXPECT_THROW(save->Load(), SaveIoError);
    EXPECT_EQ(save->RecoverIfBroken().outcome, RecoveryResult::Outcome::Unreadable);
}

TEST_F(SaveFileTest, WriteIntoAFolderThatCannotExistIsAnIoError)
{
    fs::create_directory(dir / "data");
    auto save = SaveFile::Open(dir / "data" / "save.json");
    // Loading first matters: the document is then in memory, and the error below comes from the
    // write and not from a read.
    save->Load(); // no file yet: an empty document
    fs::remove(dir / "data");
    WriteText(dir / "data", "a file where the data folder was");
    // The value is put into memory before the write is tried, so a failed write loses nothing and
    // a later one can still store it.
    EXPECT_THROW(save->Set("a", 1), SaveIoError);
    EXPECT_TRUE(save->IsDirty()); // kept in memory for the next write
    EXPECT_EQ(save->GetInt("a"), 1);
    EXPECT_EQ(ReadText(dir / "data"), "a file where the data folder was");
    // Reading through a file in the path is an I/O error too.
    EXPECT_THROW(SaveFile::Open(dir / "data" / "other.json")->Load(), SaveIoError);
}

TEST_F(SaveFileTest, WriteCreatesTheDataFolder)
{
    auto save = SaveFile::Open(dir / "a" / "b" / "save.json");
    // Both a and b are missing, so more than one level of folders has to be made.
    save->Set("x", 1);
    EXPECT_TRUE(fs::exists(dir / "a" / "b" / "save.json"));
}

TEST_F(SaveFileTest, FailedReloadLeavesTheCopyAsItWas)
{
    auto save = Save();
    save->Set("a", 1);
    // The new content must be parsed in full before it replaces the copy in memory. A reload that
    // cleared the copy first would lose a here.
    WriteText(SavePath(), "{broken");
    EXPECT_THROW(save->Reload(), SaveFormatError);
    EXPECT_TRUE(save->IsLoaded());
    EXPECT_EQ(save->GetInt("a"), 1);
}

TEST_F(SaveFileTest, UnstorableValuesAreRefusedBeforeAnythingChanges)
{
    auto save = Save();
    save->Set("a", 1);
    // JSON has no form for NaN or infinity, so they are refused on Set instead of giving a file
    // that cannot be read back.
    EXPECT_THROW(save->Set("a", std::nan("")), std::invalid_argument);
    // The bad number sits inside a list: the check goes down into nested values.
    EXPECT_THROW(save->Set("a", Value::List{std::numeric_limits<double>::infinity()}), std::invalid_argument);
    // FF cannot occur in UTF-8, and C3 in the next check is a lead byte with nothing after it.
    // Keys are held to the same rule as string values.
    EXPECT_THROW(save->Set("a", std::string("\xFF\xFE")), std::invalid_argument);
    EXPECT_THROW(save->Set(std::string("\xC3"), 1), std::invalid_argument);
    Value deep = 1;
    // Runs MaxValueDepth + 1 times, giving one list too many. The loop further down runs once less
    // and stays at the limit; the number in the middle does not count as a level.
    for (int i = 0; i <= SaveFile::MaxValueDepth; ++i)
        deep = Value(Value::List{deep});
    EXPECT_THROW(save->Set("a", deep), std::invalid_argument);
    EXPECT_EQ(save->GetInt("a"), 1);
    EXPECT_FALSE(save->IsDirty());

    // The deepest storable value reads back.
    Value ok = 1;
    for (int i = 0; i < SaveFile::MaxValueDepth; ++i)
        ok = Value(Value::List{ok});
    save->Set("deep", ok);
    save->Unload();
    EXPECT_EQ(*save->Get("deep"), ok);
}

TEST_F(SaveFileTest, FailedAtomicWriteLeavesTheOldFile)
{
    auto save = Save();
    save->Set("a", 1);
    const std::string before = ReadText(SavePath());
    // The stages in the order a write goes through them. Each must fail without touching the old
    // file, as the new content goes to a temporary file that takes the real name last.
    for (auto stage : {storage::WriteStage::Open, storage::WriteStage::Write, storage::WriteStage::Sync,
                       storage::WriteStage::Close, storage::WriteStage::Rename})
    {
        // The hook returns the error number to pretend, or 0 to let the stage go ahead. It copies
        // stage, since the hook can outlive the loop variable.
        storage::SetWriteFaultForTesting([stage](storage::WriteStage s) { return s == stage ? ENOSPC : 0; });
        try
        {
            // From the second round on a is already 2, so this set changes nothing. The document
            // is still dirty from the failed write before, which is what the write below relies
            // on.
            save->Set("a", 2, SaveMode::Cache);
            save->Write(Durability::Synced);
            ADD_FAILURE() << "no error at stage " << int(stage);
        }
        catch (const SaveIoError& e)
        {
            EXPECT_NE(std::string(e.what()).find(std::strerror(ENOSPC)), std::string::npos) << e.what();
        }
        EXPECT_EQ(ReadText(SavePath()), before) << "stage " << int(stage);
        // A failed write clears away its temporary file as well, at whichever stage it stopped.
        EXPECT_FALSE(fs::exists(storage::TempPathFor(save->Path()))) << "stage " << int(stage);
        EXPECT_TRUE(save->IsDirty());
        EXPECT_EQ(save->GetInt("a"), 2);
    }
    storage::SetWriteFaultForTesting({});
    // With the hook gone the same pending change goes through, without being set again.
    save->Write();
    save->Unload();
    EXPECT_EQ(save->GetInt("a"), 2);
}

TEST_F(SaveFileTest, ALeftoverTemporaryFileIsHarmless)
{
    auto save = Save();
    save->Set("a", 1);
    // Stands for a process that died in the middle of a write. Loading ignores the temporary file,
    // and the next write replaces it and then renames it away.
    WriteText(storage::TempPathFor(save->Path()), "half a write");
    save->Unload();
    EXPECT_EQ(save->GetInt("a"), 1);
    save->Set("a", 2);
    EXPECT_FALSE(fs::exists(storage::TempPathFor(save->Path())));
    save->Unload();
    EXPECT_EQ(save->GetInt("a"), 2);
}

TEST_F(SaveFileTest, AKillAtAnyMomentLeavesTheOldOrTheNewFile)
{
    // A child rewrites the file over and over, each generation a whole consistent document;
    // the parent kills it at random moments and checks the file every time.
    const fs::path path = SavePath();
    constexpr int Records = 200;
    // Fills all 200 records and the gen entry from the same number, then writes once. A file
    // mixing two generations would show as a record that does not match gen. Every fourth
    // generation is synced, so kills can hit both kinds of write.
    auto writeGeneration = [](SaveFile& save, int gen)
    {
        for (int i = 0; i < Records; ++i)
            save.Set(Key("R", i), RegionRecord(gen), SaveMode::Cache);
        save.Set("gen", gen, SaveMode::Cache);
        save.Write(gen % 4 == 0 ? Durability::Synced : Durability::Buffered);
    };
    // How long one generation takes here (sanitizers make it much slower): kills land within
    // a few generations of the child's start.
    const auto t0 = std::chrono::steady_clock::now();
    // Also leaves generation 0 on disk, so the first child has a document to start from.
    writeGeneration(*Save(), 0);
    // The lower bound of 200 microseconds keeps the delays from shrinking to almost nothing on a
    // fast machine.
    const auto generation = std::max<std::chrono::steady_clock::duration>(
        std::chrono::steady_clock::now() - t0, std::chrono::microseconds(200));
    std::mt19937 rng(99);
    int lastGen = 0;
    for (int round = 0; round < 12; ++round)
    {
        // The child sends one byte through this pipe once it has loaded the file, so the kill
        // delay counts from there and not from the fork. Each side closes the end it does not use.
        // If the child dies early, the parent's read then returns 0 instead of waiting for ever.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(ready[0]);
            try
            {
                auto save = SaveFile::Open(path);
                // The fork copied the parent's memory, perhaps with a loaded document in it.
                // Unloading makes the child go on from the generation that is in the file.
                save->Unload();
                int gen = static_cast<int>(save->GetInt("gen"));
                if (::write(ready[1], "r", 1) != 1) ::_exit(4);
                for (;;)
                    writeGeneration(*save, ++gen);
            }
            catch (const std::exception& e)
            {
                std::fprintf(stderr, "writer child failed: %s\n", e.what());
            }
            ::_exit(3); // never back into the test runner
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the writer did not start";
        ::close(ready[0]);
        // A remainder of 500, for instance, gives 500 / 250 = 2 generations of delay.
        const auto delay = generation * (static_cast<double>(rng() % 1000) / 250.0); // 0 to 4 generations
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child that failed would have exited with a code. Its death must come from the signal,
        // or the round tested nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

        auto save = Save();
        // The parent's document may still hold an earlier round, so it has to be read anew.
        save->Unload();
        ASSERT_NO_THROW(save->Load()) << "round " << round;
        const int gen = static_cast<int>(save->GetInt("gen"));
        // May equal lastGen when the kill came before a new write was finished, but a finished
        // generation must not be undone.
        EXPECT_GE(gen, lastGen);
        for (int i = 0; i < Records; ++i)
            ASSERT_EQ(*save->Get(Key("R", i)), RegionRecord(gen));
        lastGen = gen;
    }
    EXPECT_GT(lastGen, 0) << "the child never completed a write";
}

TEST_F(SaveFileTest, RecoverIfBrokenBacksUpAndStartsAfresh)
{
    WriteText(SavePath(), "not json at all");
    auto save = Save();
    save->Unload();
    EXPECT_THROW(save->Load(), SaveFormatError);
    // Copies the broken file to BrokenPath, removes the original and leaves an empty document in
    // memory. The result reports these steps one by one, and its error text says why the load
    // failed.
    const RecoveryResult r = save->RecoverIfBroken();
    EXPECT_EQ(r.outcome, RecoveryResult::Outcome::Recovered);
    EXPECT_TRUE(r.backupTried);
    EXPECT_TRUE(r.backedUp);
    EXPECT_TRUE(r.fileRemoved);
    EXPECT_NE(r.error.find("Cannot parse"), std::string::npos);
    EXPECT_EQ(ReadText(save->BrokenPath()), "not json at all");
    EXPECT_FALSE(fs::exists(SavePath()));
    EXPECT_EQ(save->Size(), 0u);
    save->Set("fresh", 1);
    save->Unload();
    EXPECT_EQ(save->GetInt("fresh"), 1);

    // A second failure in the same run: no backup asked for, the first backup stays.
    WriteText(SavePath(), "broken again");
    save->Unload();
    // Without a backup the broken file is simply removed. This keeps the first backup, which a
    // second copy to the same path would replace.
    const RecoveryResult second = save->RecoverIfBroken({.backup = false});
    EXPECT_EQ(second.outcome, RecoveryResult::Outcome::Recovered);
    EXPECT_FALSE(second.backupTried);
    EXPECT_TRUE(second.fileRemoved);
    EXPECT_EQ(ReadText(save->BrokenPath()), "not json at all");
}

TEST_F(SaveFileTest, RecoverIfBrokenLeavesAGoodFileAlone)
{
    auto save = Save();
    save->Set("a", 1);
    save->Unload();
    const RecoveryResult r = save->RecoverIfBroken();
    EXPECT_EQ(r.outcome, RecoveryResult::Outcome::NotBroken);
    EXPECT_FALSE(fs::exists(save->BrokenPath()));
    EXPECT_EQ(save->GetInt("a"), 1);
    // No file at all is not a broken one either: there is nothing to recover.
    fs::remove(SavePath());
    EXPECT_EQ(save->RecoverIfBroken().outcome, RecoveryResult::Outcome::NotBroken);
}

TEST_F(SaveFileTest, AFailedBackupKeepsTheBrokenFileUntilTheNextWrite)
{
    WriteText(SavePath(), "{{{{");
    auto save = Save();
    fs::create_directories(fs::path(save->BrokenPath()) / "blocker"); // the copy cannot replace a folder
    const RecoveryResult r = save->RecoverIfBroken();
    EXPECT_EQ(r.outcome, RecoveryResult::Outcome::Recovered);
    EXPECT_TRUE(r.backupTried);
    EXPECT_FALSE(r.backedUp);
    EXPECT_FALSE(r.backupError.empty());
    // The broken file goes away only once a copy of it exists. Here the copy failed, so the
    // player's data stays in place although the document in memory is already empty.
    EXPECT_FALSE(r.fileRemoved);
    EXPECT_EQ(ReadText(SavePath()), "{{{{");
    EXPECT_EQ(save->Size(), 0u);
    save->Set("a", 1); // the fresh document replaces the broken file atomically
    save->Unload();
    EXPECT_EQ(save->GetInt("a"), 1);
}

// Four threads set 50 keys each, t0_0 to t3_49, so all 200 must be in the file at the end. A lost
// update or an unguarded map would show as a smaller count or a crash.
TEST_F(SaveFileTest, ConcurrentWritersThroughOneDocument)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [this, t]
            {
                auto save = SaveFile::Open(SavePath());
                // Keys 0, 10, 20, 30 and 40 of each thread are written at once and the others are
                // cached, so file writes overlap with changes made by other threads.
                for (int i = 0; i < 50; ++i)
                    save->Set(Key(Key("t", t).append("_").c_str(), i), i,
                              i % 10 ? SaveMode::Cache : SaveMode::File);
            });
    }
    for (auto& th : threads)
        th.join();
    auto save = Save();
    // The last keys of each thread, 41 to 49, were set in the cache, so a final write is needed
    // before reading back.
    save->Write();
    save->Unload();
    EXPECT_EQ(save->Size(), 200u);
}
