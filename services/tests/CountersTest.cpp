// The day counters over consecutive days, gaps, month and year boundaries; the advert counters and their
// milestones; and a damaged save file, which must not stop the launch.
#include "ServicesFixture.h"
#include "engine/storage/SaveFile.h"
#include "framework/save/SaveLoad.h"
#include "services/counters/AdAnalyticsReporter.h"
#include "services/counters/CounterSave.h"
#include "services/counters/DayEventHelper.h"

#include <chrono>
#include <fstream>

using services::counters::CounterSave;

namespace
{
// Adds the day counters to the fixture, with a hub through which their events reach the fake
// product analytics.
struct Counters : ServicesFixture
{
    Counters()
    {
        MakeHub();
        Days = E->CreateObject("DayEvents")->AddComponent<DayEventHelper>();
    }
    // Local time (the fake clock runs at UTC+0 unless a test moves it).
    void At(int year, int month, int day, int hour = 12, int minute = 0)
    {
        const auto d =
            engine::DateTime::FromParts(year, month, day, hour, minute, 0, 0, engine::DateTimeKind::Utc);
        E.Clock->Set(d->ToTimePoint());
    }
    // One start: the launch reports the counters; what it sent.
    std::vector<std::string> StartAt(int year, int month, int day, int hour = 12)
    {
        At(year, month, day, hour);
        // Cleared first, so the returned names belong to this start alone. LogTime is called
        // directly, so no frames are needed between setting the clock and the report.
        Fakes.ProductAnalytics->Events.clear();
        Days->LogTime();
        return EventNames();
    }
    static std::filesystem::path SavePath() { return Tavrin::Gameplay::SaveLoad::SaveLoad::SaveFilePath(); }
    DayEventHelper* Days = nullptr;
};
using Names = std::vector<std::string>;
} // namespace

TEST_F(Counters, TheFirstStartStoresTheInstallTimeAndTodayAndSendsNothing)
{
    EXPECT_TRUE(StartAt(2027, 3, 10, 15).empty());
    const auto install = CounterSave::GetDate(DayEventHelper::INSTALL_DATE);
    ASSERT_TRUE(install);
    EXPECT_EQ(install->Hour(), 15);
    const auto last = CounterSave::GetDate(DayEventHelper::LAST_STARTUP_DATE);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Day(), 10);
    EXPECT_EQ(last->Hour(), 0) << "midnight of the start";
    EXPECT_TRUE(StartAt(2027, 3, 10, 20).empty()) << "a second start on the same day";
}

TEST_F(Counters, ConsecutiveDaysCountDaysPlayedAndTheRun)
{
    StartAt(2027, 3, 10, 15);
    // 20 hours after the install: a new day, but not a whole day since the install.
    EXPECT_EQ(StartAt(2027, 3, 11, 11), (Names{"Day_spend2", "Day_row1"}));
    // 49 hours after the install are two whole days, hence RR2. It is the third day played but
    // only the second in the run, as the first start counts as day one of the former and not of
    // the latter.
    EXPECT_EQ(StartAt(2027, 3, 12, 16), (Names{"RR2", "Day_spend3", "Day_row2"}));
    EXPECT_EQ(Fakes.ProductAnalytics->Events.back().Params.dump(), R"({"count":2})");
    EXPECT_TRUE(StartAt(2027, 3, 12, 23).empty());
}

TEST_F(Counters, RetentionOnTheSecondDayNeedsAWholeDaySinceTheInstall)
{
    StartAt(2027, 3, 10, 9);
    // From 9:00 to 10:00 the next day is 25 hours, one whole day, so RR1 joins the calendar
    // counters. It comes before them.
    EXPECT_EQ(StartAt(2027, 3, 11, 10), (Names{"RR1", "Day_spend2", "Day_row1"}));
}

TEST_F(Counters, AGapResetsTheRunSilentlyAndTheNextDayStartsItAgain)
{
    StartAt(2027, 3, 10);
    StartAt(2027, 3, 11);
    // The run falls back to 0 without an event. Four whole days have passed since the install, and
    // no RR event exists for that number, while five days give RR5 on the next start.
    EXPECT_EQ(StartAt(2027, 3, 14), (Names{"Day_spend3"}));
    EXPECT_EQ(DayRowEvent::DaysInRow(), 0);
    EXPECT_EQ(StartAt(2027, 3, 15), (Names{"RR5", "Day_row1"}));
}

TEST_F(Counters, TheRunPastTenIsSavedButNotSent)
{
    StartAt(2027, 3, 1);
    // Writes the run directly instead of playing ten days, so the next day makes it 11. It is
    // stored but no Day_row event is sent.
    CounterSave::Set(DayRowEvent::KEY, 10);
    EXPECT_EQ(StartAt(2027, 3, 2), (Names{"RR1", "Day_spend2"}));
    EXPECT_EQ(DayRowEvent::DaysInRow(), 11);
}

TEST_F(Counters, NewDaysAreCalendarDatesAcrossMonthsAndYears)
{
    struct Case
    {
        int Y0, M0, D0, Y1, M1, D1;
        bool NewDay;
        int Row; // the run after the second start
    };
    const Case cases[] = {
        {2027, 1, 15, 2027, 2, 15, true, 0}, // the same day number a month later
        {2027, 1, 15, 2028, 1, 15, true, 0}, // and a year later
        {2027, 1, 31, 2027, 2, 1, true, 1},  // the next day over a month's end
        {2026, 12, 31, 2027, 1, 1, true, 1}, // and over a year's end
        {2028, 2, 28, 2028, 2, 29, true, 1}, // a leap day
        {2027, 5, 5, 2027, 5, 5, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.Y0 << "-" << c.M0 << "-" << c.D0 << " then " << c.Y1 << "-" << c.M1 << "-" << c.D1);
        At(c.Y0, c.M0, c.D0);
        // Makes the first date the last start. The run is then set to 0, so that a row's result
        // does not depend on the rows before it.
        Days->LogTime();
        CounterSave::Set(DayRowEvent::KEY, 0);
        At(c.Y1, c.M1, c.D1, 8);
        // Asked before LogTime, which stores today as the last start; afterwards the same question
        // would be answered with no.
        EXPECT_EQ(DayEventHelper::IsNewDay(), c.NewDay);
        Days->LogTime();
        EXPECT_EQ(DayRowEvent::DaysInRow(), c.Row);
    }
}

TEST_F(Counters, TheLocalDateDecides)
{
    // 23:30 UTC on the 10th is already the 11th at UTC+2.
    StartAt(2027, 3, 10, 10);
    // The last start was stored on the 10th at UTC+0. With the offset, 23:30 UTC reads as 01:30 on
    // the 11th, so the date to compare is the local one.
    E.Clock->SetOffset(std::chrono::minutes(120));
    At(2027, 3, 10, 23, 30);
    EXPECT_TRUE(DayEventHelper::IsNewDay());
}

namespace
{
struct AdCase
{
    bool Rewarded;
    int Before;        // the total before this advert
    bool OnInstallDay; // the advert comes within a day of the install
    // The event names in the order they must be sent, the general event first.
    std::vector<std::string> Sent;
};
} // namespace

TEST_F(Counters, EveryAdvertSendsItsTotalAndTheMilestones)
{
    AdAnalyticsReporter::Subscribe();
    AdAnalyticsReporter::Subscribe(); // hooked once however often
    // The subscription is static and would outlive this test. The destructor removes it on every
    // way out, so later tests do not count adverts twice.
    struct Unhook
    {
        ~Unhook() { AdAnalyticsReporter::Unsubscribe(); }
    } unhook;
    // A rewarded total of 2 sends RV2 on any day and RV2d0 only within a day of the install. The
    // interstitial total of 2 has only the install-day event. At 10 both are sent, the install-day
    // one first.
    const AdCase cases[] = {
        {true, 0, true, {"Rewarded_Video"}},
        {true, 1, true, {"Rewarded_Video", "RV2", "RV2d0"}},
        {true, 1, false, {"Rewarded_Video", "RV2"}},
        {true, 20, true, {"Rewarded_Video"}},
        {true, 21, true, {"Rewarded_Video"}},
        {false, 1, true, {"Interstitial_Video", "IT2d0"}},
        {false, 1, false, {"Interstitial_Video"}},
        {false, 4, false, {"Interstitial_Video", "IT5"}},
        {false, 9, true, {"Interstitial_Video", "IT10d0", "IT10"}},
        {false, 11, true, {"Interstitial_Video"}},
        {false, 54, false, {"Interstitial_Video"}},
    };
    for (const AdCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.Rewarded ? "rewarded " : "interstitial ") << c.Before + 1);
        At(2027, 3, 10, 8);
        // Each row sets the install to 8:00 on the 10th again. 9:00 on the 11th is 25 hours later,
        // just outside the first day.
        CounterSave::Set(DayEventHelper::INSTALL_DATE, engine::DateTime::FromTimePoint(E.Clock->UtcNow()));
        if (!c.OnInstallDay) At(2027, 3, 11, 9);
        if (c.Rewarded)
            RewardedEvent::SetCount(c.Before);
        else
            IntersitialEvent::SetCount(c.Before);
        Fakes.ProductAnalytics->Events.clear();
        Brimlet::AdInfo info{
            "p", c.Rewarded ? Brimlet::AdsManager::EAdType::REWARDED : Brimlet::AdsManager::EAdType::INTER,
            true, "watched"};
        Brimlet::AdsManager::e_onAdShown.Raise(&info);
        EXPECT_EQ(EventNames(), c.Sent);
        EXPECT_EQ(c.Rewarded ? RewardedEvent::Count() : IntersitialEvent::Count(), c.Before + 1);
    }
    Fakes.ProductAnalytics->Events.clear();
    // Banners are not counted, and a null advert must pass without an event or a crash.
    Brimlet::AdInfo banner{"b", Brimlet::AdsManager::EAdType::BANNER, true, "available"};
    Brimlet::AdsManager::e_onAdShown.Raise(&banner);
    Brimlet::AdsManager::e_onAdShown.Raise(nullptr);
    EXPECT_TRUE(EventNames().empty());
}

TEST_F(Counters, ADamagedSaveFileIsBackedUpOnceAndReadAsAbsent)
{
    {
        // The stream closes with the statement, so the damaged text is on disk before the counters
        // first read the file.
        std::ofstream(SavePath()) << "not a save file";
    }
    EXPECT_TRUE(StartAt(2027, 3, 10).empty()) << "a first start";
    EXPECT_TRUE(Log.Contains(engine::LogLevel::Error, "Save file can't be read"));
    std::ifstream backup(SavePath().string() + engine::SaveFile::BrokenSuffix);
    std::string kept((std::istreambuf_iterator<char>(backup)), {});
    EXPECT_EQ(kept, "not a save file");
    // After the recovery the counters work as on a first start, and the install date has been
    // stored.
    EXPECT_TRUE(CounterSave::GetDate(DayEventHelper::INSTALL_DATE));

    // Broken again in the same run: recovered, but the first backup is kept.
    engine::SaveFile::Open(SavePath())->Unload();
    {
        // The loaded copy was dropped just above, so the next read goes to the disk and meets this
        // text instead of the values in memory.
        std::ofstream(SavePath()) << "broken twice";
    }
    // An unreadable file counts as absent, so the caller's default of 1 comes back.
    EXPECT_EQ(CounterSave::GetInt(DaySpendEvent::KEY, 1), 1);
    std::ifstream again(SavePath().string() + engine::SaveFile::BrokenSuffix);
    // A second backup would overwrite the first, which holds the older contents and is the better
    // one to recover from.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), "not a save file");
    CounterSave::Set(DaySpendEvent::KEY, 4);
    EXPECT_EQ(CounterSave::GetInt(DaySpendEvent::KEY, 1), 4);
}

TEST_F(Counters, ABrokenSaveFileThatCannotBeBackedUpIsNeverWrittenOver)
{
    engine::testing::TempDir outside;
    {
        std::ofstream(SavePath()) << "garbage {";
        std::ofstream(outside.Path() / "elsewhere") << "not ours";
    }
    // A link already stands where the backup would go and points out of the save folder. The
    // damaged file cannot be backed up there, so it must stay as it is.
    std::filesystem::create_symlink(outside.Path() / "elsewhere",
                                    SavePath().string() + engine::SaveFile::BrokenSuffix);
    EXPECT_TRUE(StartAt(2027, 3, 10).empty());
    StartAt(2027, 3, 11);
    // The first start counts as day 1 and the next day makes 2, although neither reached the disk.
    EXPECT_EQ(DaySpendEvent::Count(), 2) << "counted in memory";
    std::ifstream in(SavePath());
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "garbage {");
    // The unsaved changes keep the file marked dirty, so the loss is not hidden behind a save that
    // seemed to work.
    EXPECT_TRUE(engine::SaveFile::Open(SavePath())->IsDirty())
        << "left for the store, which reports it at quit";
}
