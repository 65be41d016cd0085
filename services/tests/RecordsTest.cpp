/*
 * Checks the scrambling of stored text and the record of total playtime that is kept in that form.
 * The playtime tests let engine time pass over faked services, then read the analytics events, the
 * saver's range or the stored record. A test that starts from an earlier record stores it before
 * MakeAll, so that the saver finds it when it comes up. The last test builds a new engine for each
 * damaged text instead of using the fixture's.
 */
#include "ServicesFixture.h"

using Brimlet::PlaytimeDataSaver;
using Brimlet::XOREncryption;

TEST(XOREncryptionTest, ScramblesAndUnscramblesBackAndRejectsWhatIsNotBase64)
{
    const std::string scrambled = XOREncryption::Encrypt("abc", "tavr");
    EXPECT_NE(scrambled, "abc");
    EXPECT_EQ(XOREncryption::Decrypt(scrambled, "tavr"), "abc");
    // Two bytes are 16 bits, which fill three characters, the last padded with zero bits, and one
    // "=" completes the group of four.
    EXPECT_EQ(XOREncryption::ToBase64({'M', 'a'}), "TWE=");
    // Longer than the four-character key and with characters of several bytes, so the round trip
    // is also tried past the end of the key and outside ASCII.
    const std::string longer = "{\"x\":\"éèà 123456789\"}";
    EXPECT_EQ(XOREncryption::Decrypt(XOREncryption::Encrypt(longer, "tavr"), "tavr"), longer);
    // One text of a length that is not a multiple of four, one with a character outside the
    // alphabet and one of nothing but padding.
    for (const char* bad : {"abc", "ab$d", "===="})
        EXPECT_THROW(XOREncryption::Decrypt(bad, "tavr"), std::invalid_argument) << bad;
}

using PlaytimeTest = ServicesFixture;

// In 61 s the marks at 5, 15 and 60 are passed. The first two events may wait in the analytics
// queue; the one at 60 has to be flushed right after it is sent.
TEST_F(PlaytimeTest, NewInstallSendsMilestonesAndFlushesFromSixtyOn)
{
    MakeAll();
    E.Seconds(61);
    std::vector<int> marks;
    for (const auto& e : Fakes.ProductAnalytics->Events)
        if (e.Name == "playtime")
        {
            marks.push_back(e.Params["time"].get<int>());
            EXPECT_EQ(e.FlushedRightAfter, marks.back() > 50) << marks.back();
        }
    EXPECT_EQ(marks, (std::vector<int>{5, 15, 60}));
    const auto* record = Saver->Data();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->installDate, engine::DateTime::FromTimePoint(E.Clock->UtcNow()));
}

// The 250 s from earlier sessions lie between the marks 180 and 300, so the next mark is 50 s
// away. After 49.5 s and one frame nothing may be sent yet; one second later the event for 300
// must be there.
TEST_F(PlaytimeTest, EarlierPlaytimeMovesTheNextMarkAndTheRange)
{
    Store("playtimedata", R"({"rewardsCounter":0,"intersCounter":0,"prevSessionsPlaytime":250.0,)"
                          R"("tutorialComplete":false,"installDate":"2026-12-01T00:00:00.0000000Z"})");
    MakeAll();
    E.Frames(1);
    EXPECT_EQ(Saver->GetRangeString(), "[180..300]");
    E.Seconds(49.5);
    EXPECT_EQ(Fakes.ProductAnalytics->Find("playtime"), nullptr);
    E.Seconds(1);
    ASSERT_NE(Fakes.ProductAnalytics->Find("playtime"), nullptr);
    EXPECT_EQ(Fakes.ProductAnalytics->Find("playtime")->Params["time"], 300);
}

// Beyond the last mark there is no next one, which GetNextInRange reports as -1. The range text
// keeps its closing bracket. The record holds a single field, so a field left out does not make it
// unreadable.
TEST_F(PlaytimeTest, PastTheLastMarkTheRangeIsOpenAndNoMilestoneIsSent)
{
    Store("playtimedata", R"({"prevSessionsPlaytime":200000.0})");
    MakeAll();
    E.Seconds(20);
    EXPECT_EQ(Saver->GetRangeString(), ">108000]");
    EXPECT_EQ(Saver->GetNextInRange(), -1);
    EXPECT_EQ(Fakes.ProductAnalytics->Find("playtime"), nullptr);
}

// One rewarded advert and then 21 more make 22: the first 20 get a number each, and the last two
// share "rewarded_20+". The interstitial is numbered on its own, and neither the banner nor the
// null pointer changes a counter.
TEST_F(PlaytimeTest, AdvertsAreCountedAndNumberedUpToTwentyThenGrouped)
{
    MakeAll();
    E.Frames(2);
    Brimlet::AdInfo rewarded{"revive", Brimlet::AdsManager::EAdType::REWARDED, true, "watched"};
    Brimlet::AdInfo inter{"level", Brimlet::AdsManager::EAdType::INTER, true, "available"};
    Brimlet::AdInfo banner{"bottom", Brimlet::AdsManager::EAdType::BANNER, true, "available"};
    Fakes.Reachability->Reachable = false;
    Brimlet::AdsManager::e_onAdShown.Raise(&rewarded);
    const auto* first = Fakes.ProductAnalytics->Find("rewarded_1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Params["playtime_range"], "[0..5]");
    EXPECT_EQ(first->Params["internet"], false);
    EXPECT_FALSE(first->FlushedRightAfter);
    for (int i = 0; i < 21; ++i)
        Brimlet::AdsManager::e_onAdShown.Raise(&rewarded);
    Brimlet::AdsManager::e_onAdShown.Raise(&inter);
    Brimlet::AdsManager::e_onAdShown.Raise(&banner);
    Brimlet::AdsManager::e_onAdShown.Raise(nullptr);
    const auto names = EventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "rewarded_20"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "rewarded_20+"), 2);
    EXPECT_EQ(std::count(names.begin(), names.end(), "inter_1"), 1);
    EXPECT_EQ(Saver->Data()->rewardsCounter, 22);
    EXPECT_EQ(Saver->Data()->intersCounter, 1);
}

// Closing the window sends focus-lost and then quit; a minimised window pauses. Each stores the total.
TEST_F(PlaytimeTest, FocusLossPauseAndQuitEachStoreTheRunningTotal)
{
    MakeAll();
    E.Seconds(10);
    E->SetFocused(false);
    // What is stored is the running total, not an amount added to the last stored one: the pause
    // below expects about 15, where adding would give 25. The allowance of 0.05 s is three times
    // the 1/60 s taken off the later totals.
    EXPECT_NEAR(Stored("playtimedata")["prevSessionsPlaytime"].get<double>(), 10, 0.05);
    E.Seconds(5);
    E->SetPaused(true);
    EXPECT_NEAR(Stored("playtimedata")["prevSessionsPlaytime"].get<double>(), 15 - 1.0 / 60, 0.05);
    E->SetPaused(false);
    Brimlet::AdsManager::SetTutorialComplete(true);
    E.Seconds(5);
    E->Shutdown();
    const nlohmann::json stored = Stored("playtimedata");
    EXPECT_NEAR(stored["prevSessionsPlaytime"].get<double>(), 20 - 1.0 / 60, 0.05);
    EXPECT_EQ(stored["tutorialComplete"], true);
    EXPECT_EQ(stored["installDate"], "2027-01-01T00:00:00.0000000Z");
    // and it reached the file, not only the store in memory
    engine::Preferences reread(engine::GamePrefs::Get().Path());
    EXPECT_EQ(reread.GetString("playtimedata"), engine::GamePrefs::Get().GetString("playtimedata"));
}

// Each text fails at a different step: decoding, parsing, the kind of the top value, the type of a
// field, or a value that cannot be used. The outcome is the same for all: a warning, a fresh
// record with no playtime, and a readable object after the next StoreRecord.
TEST_F(PlaytimeTest, DamagedRecordsAreLoggedReadAsNewAndReplacedByTheNextWrite)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not base64", "%%%"},
        {"not json", XOREncryption::Encrypt("{rewards", XOREncryption::KEY)},
        {"not an object", XOREncryption::Encrypt("[1,2]", XOREncryption::KEY)},
        {"wrong type", XOREncryption::Encrypt(R"({"rewardsCounter":"many"})", XOREncryption::KEY)},
        {"bad date", XOREncryption::Encrypt(R"({"installDate":"yesterday"})", XOREncryption::KEY)},
        {"negative playtime", XOREncryption::Encrypt(R"({"prevSessionsPlaytime":-5})", XOREncryption::KEY)},
        {"not utf-8", XOREncryption::ToBase64({0xff, 0xfe, 0x11})},
    };
    for (const auto& [what, text] : cases)
    {
        engine::testing::TestEngine engine;
        engine::LogCapture log;
        services::testing::FakeServices fakes(*engine);
        // The text goes into the store before the component exists, so it is what the saver reads
        // first.
        engine::GamePrefs::Get().SetString("playtimedata", text);
        engine::GameObject* o = engine->CreateObject("AdsManager");
        o->AddComponent<Brimlet::AdsManager>()->m_initializeOnStart = false;
        engine.Frames(2);
        // The saver is not added here by hand; it comes onto the object along with AdsManager.
        auto* saver = o->GetComponent<PlaytimeDataSaver>();
        ASSERT_NE(saver->Data(), nullptr) << what;
        EXPECT_EQ(saver->Data()->prevSessionsPlaytime, 0) << what;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"playtimedata\" cannot be read")) << what;
        saver->StoreRecord();
        EXPECT_TRUE(Stored("playtimedata").is_object()) << what;
    }
}
