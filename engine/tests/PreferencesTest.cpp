/*
 * Exercises the Preferences key-value store against real files in a temporary directory: defaults,
 * round trips, strict types, deletion, refused values, and loads and saves that fail. Setters and
 * deletions change only the store in memory, and Save carries them to disk, so the tests open the
 * same path again to see what was really written. Messages from the stores a test opens collect in
 * one log, which lets it check that a problem is reported exactly once.
 */
#include "engine/storage/Preferences.h"
#include "engine/storage/SaveErrors.h"
#include "engine/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;
namespace fs = std::filesystem;

namespace
{
class PreferencesTest : public engine::testing::TempDirTest
{
protected:
    fs::path PrefsPath() const { return Preferences::PathIn(dir); }
    Preferences Open()
    {
        // The callback captures the fixture, so a store must not outlive the test that opened it.
        return Preferences(PrefsPath(), [this](const std::string& m) { log.push_back(m); });
    }
    void TearDown() override
    {
        // The fault hook is set through a free function and is not tied to a store, so it is
        // cleared here even when an assertion ended the test early. Left in place, it would make
        // saves fail in later tests.
        storage::SetWriteFaultForTesting({});
        TempDirTest::TearDown();
    }
    std::vector<std::string> log;
};
} // namespace

TEST_F(PreferencesTest, MissingFileIsEmpty)
{
    Preferences prefs = Open();
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_EQ(prefs.GetInt("a"), 0);
    EXPECT_EQ(prefs.GetInt("a", 7), 7);
    EXPECT_EQ(prefs.GetFloat("a", 1.5f), 1.5f);
    EXPECT_EQ(prefs.GetString("a", "d"), "d");
    // A missing file is the normal first start and is not reported, unlike a broken or unreadable
    // one.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(PrefsPath(), dir / "preferences.json");
}

TEST_F(PreferencesTest, ValuesSurviveASave)
{
    {
        Preferences prefs = Open();
        prefs.SetInt("music_SETTING", 1);
        prefs.SetInt("min", std::numeric_limits<int>::min());
        prefs.SetInt("max", std::numeric_limits<int>::max());
        prefs.SetFloat("volume", 0.8f);
        prefs.SetFloat("whole", 2.0f);
        prefs.SetFloat("rare", 7.038531e-26f);
        // The largest float and the smallest denormal mark the ends of the range. The checks below
        // compare exactly, so the text form must parse back to the same value.
        prefs.SetFloat("huge", std::numeric_limits<float>::max());
        prefs.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        // A control character, quotes and a three-byte UTF-8 character all have to pass through
        // JSON escaping unchanged.
        prefs.SetString("playtimedata", "scrambled \x01 \"text\" \xE2\x82\xAC");
        prefs.SetString("empty", "");
        EXPECT_TRUE(prefs.IsDirty());
        prefs.Save();
        EXPECT_FALSE(prefs.IsDirty());
    }
    Preferences prefs = Open();
    EXPECT_EQ(prefs.GetInt("music_SETTING"), 1);
    EXPECT_EQ(prefs.GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(prefs.GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(prefs.GetFloat("volume"), 0.8f);
    EXPECT_EQ(prefs.GetFloat("whole"), 2.0f);
    EXPECT_EQ(prefs.GetFloat("rare"), 7.038531e-26f);
    EXPECT_EQ(prefs.GetFloat("huge"), std::numeric_limits<float>::max());
    EXPECT_EQ(prefs.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(prefs.GetString("playtimedata"), "scrambled \x01 \"text\" \xE2\x82\xAC");
    EXPECT_TRUE(prefs.HasKey("empty"));
    // A stored empty string counts as a value, so the default "d" must not replace it.
    EXPECT_EQ(prefs.GetString("empty", "d"), "");
    EXPECT_TRUE(log.empty());
    const std::string text = ReadText(PrefsPath());
    EXPECT_NE(text.find("\"volume\": 0.8"), std::string::npos) << text;
    // Entries are bare JSON values without a type tag, so the decimal point is what keeps a whole
    // float from loading as an int.
    EXPECT_NE(text.find("\"whole\": 2.0"), std::string::npos) << text;
}

TEST_F(PreferencesTest, TypesAreStrict)
{
    Preferences prefs = Open();
    prefs.SetInt("i", 3);
    prefs.SetFloat("f", 3.0f);
    prefs.SetString("s", "3");
    // Reading as another type gives the default, before and after a save.
    for (int pass = 0; pass < 2; ++pass)
    {
        EXPECT_EQ(prefs.GetFloat("i", -1.0f), -1.0f);
        EXPECT_EQ(prefs.GetString("i", "d"), "d");
        EXPECT_EQ(prefs.GetInt("f", -1), -1);
        EXPECT_EQ(prefs.GetString("f", "d"), "d");
        EXPECT_EQ(prefs.GetInt("s", -1), -1);
        EXPECT_EQ(prefs.GetFloat("s", -1.0f), -1.0f);
        EXPECT_TRUE(prefs.HasKey("i") && prefs.HasKey("f") && prefs.HasKey("s"));
        prefs.Save();
        // The first pass reads values held in memory. From here on the store comes from the file,
        // so the second pass checks the types recovered from the JSON.
        prefs = Open();
    }
    // The last Set decides the type.
    prefs.SetFloat("i", 0.5f);
    EXPECT_EQ(prefs.GetInt("i", -1), -1);
    EXPECT_EQ(prefs.GetFloat("i"), 0.5f);
}

TEST_F(PreferencesTest, DeleteKeyAndDeleteAll)
{
    Preferences prefs = Open();
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    prefs.Save();
    prefs.DeleteKey("a");
    prefs.DeleteKey("missing");
    prefs.Save();
    // Each temporary store loads the file afresh, so it shows what was saved and not what prefs
    // holds.
    EXPECT_FALSE(Open().HasKey("a"));
    EXPECT_TRUE(Open().HasKey("b"));
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("b"));
    prefs.Save();
    EXPECT_FALSE(Open().HasKey("b"));
}

TEST_F(PreferencesTest, SaveWritesOnlyWhenChanged)
{
    Preferences prefs = Open();
    // Nothing was set, so this Save must not even create the file.
    prefs.Save();
    EXPECT_FALSE(fs::exists(PrefsPath()));
    prefs.SetInt("a", 1);
    prefs.Save(Durability::Synced);
    EXPECT_TRUE(fs::exists(PrefsPath()));
}

TEST_F(PreferencesTest, UnstorableValuesAreRefused)
{
    Preferences prefs = Open();
    // JSON has no number form for NaN or infinity.
    EXPECT_THROW(prefs.SetFloat("f", std::nanf("")), std::invalid_argument);
    EXPECT_THROW(prefs.SetFloat("f", std::numeric_limits<float>::infinity()), std::invalid_argument);
    // The byte FF never occurs in UTF-8, and C3 is a lead byte without its continuation. Keys are
    // checked as strictly as values.
    EXPECT_THROW(prefs.SetString("s", "\xFF"), std::invalid_argument);
    EXPECT_THROW(prefs.SetInt("\xC3", 1), std::invalid_argument);
    EXPECT_FALSE(prefs.HasKey("f"));
    EXPECT_FALSE(prefs.IsDirty());
}

TEST_F(PreferencesTest, ABrokenFileIsLoggedKeptAndTheStoreStartsEmpty)
{
    for (const std::string& content :
         {std::string("garbage"), std::string(""), std::string("{\"format\":\"preferences\",\"version\":1,"),
          std::string(R"({"format":"preferences","version":1,"entries":{"a":[1]}})"),
          std::string(R"({"format":"preferences","version":1,"entries":{"a":4294967296}})"),
          std::string(R"({"format":"preferences","version":1,"entries":{"a":1e39}})"),
          std::string(R"({"format":"preferences","version":1,"entries":{"a":{"b":1}}})"),
          std::string(R"({"format":"save","version":1,"entries":{}})"), std::string(100000, '[')})
    {
        log.clear();
        // Removes the copy from the previous round, so the one compared below must come from this
        // round.
        fs::remove(PrefsPath().string() + ".broken");
        WriteText(PrefsPath(), content);
        Preferences prefs = Open();
        EXPECT_FALSE(prefs.HasKey("a"));
        ASSERT_EQ(log.size(), 1u) << content.substr(0, 40);
        EXPECT_NE(log[0].find("broken"), std::string::npos) << log[0];
        EXPECT_NE(log[0].find(PrefsPath().string()), std::string::npos) << log[0];
        EXPECT_EQ(ReadText(PrefsPath().string() + ".broken"), content);
        prefs.Save(); // replaces the broken file with a fresh one
        EXPECT_TRUE(Open().IsDirty() == false);
        EXPECT_EQ(log.size(), 1u);
    }
}

TEST_F(PreferencesTest, AnUnreadableFileIsNeverOverwritten)
{
    // A directory can't be read as a file even by a privileged user, whom permission bits might
    // not stop.
    fs::create_directory(PrefsPath()); // cannot be read (nor written)
    Preferences prefs = Open();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("can't be read"), std::string::npos) << log[0];
    prefs.SetInt("a", 1);
    EXPECT_EQ(prefs.GetInt("a"), 1);
    EXPECT_THROW(prefs.Save(), SaveIoError);
    EXPECT_TRUE(fs::is_directory(PrefsPath()));
    // Content that could not be read is not judged broken, so nothing is moved aside.
    EXPECT_FALSE(fs::exists(PrefsPath().string() + ".broken"));

    // Readable again: what the file holds is merged under the entries set since.
    fs::remove(PrefsPath());
    WriteText(PrefsPath(), R"({"format":"preferences","version":1,"entries":{"a":5,"b":7}})");
    // Save tries the read again and merges: "a" stays 1 because it was set in memory, while "b" is
    // known only from the file and keeps its 7.
    prefs.Save();
    Preferences again = Open();
    EXPECT_EQ(again.GetInt("a"), 1);
    EXPECT_EQ(again.GetInt("b"), 7);
}

TEST_F(PreferencesTest, AFailedSaveLeavesTheOldFile)
{
    Preferences prefs = Open();
    prefs.SetInt("a", 1);
    prefs.Save();
    const std::string before = ReadText(PrefsPath());
    prefs.SetInt("a", 2);
    // The hook returns the error number to simulate for a stage, or 0 to let it proceed. Here only
    // the Write stage fails.
    storage::SetWriteFaultForTesting([](storage::WriteStage s)
                                     { return s == storage::WriteStage::Write ? EIO : 0; });
    EXPECT_THROW(prefs.Save(), SaveIoError);
    EXPECT_EQ(ReadText(PrefsPath()), before);
    // The store must stay dirty after a failure, or the next Save would skip the unsaved 2.
    EXPECT_TRUE(prefs.IsDirty());
    storage::SetWriteFaultForTesting({});
    prefs.Save();
    EXPECT_EQ(Open().GetInt("a"), 2);
}
