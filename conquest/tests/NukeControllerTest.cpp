// The nuke's cooldown on the injected clock, and the strike time's save record: always UTC on the way
// out, and every form an older save may hold read as the right instant.
#include "conquest/nuke/NukeController.h"
#include "engine/testing/TestEngine.h"
#include "framework/save/SaveData.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Tavrin::Gameplay::Controllers::NukeController;
using Tavrin::Gameplay::SaveLoad::SaveData;

namespace
{
struct NukeClock : ::testing::Test
{
    NukeClock()
    {
        _changed = Nuke.OnDataChanged().Subscribe([this](auto*) { ++Changes; });
    }
    engine::DateTime Now() const { return engine::DateTime::FromTimePoint(E.Clock->UtcNow()); }

    // Members are destroyed in reverse order: the subscription goes first, then the controller,
    // and the engine with its clock last.
    engine::testing::TestEngine E;
    NukeController Nuke;
    int Changes = 0;
    engine::ScopedConnection _changed;
};
} // namespace

TEST_F(NukeClock, AFirstRunStartsTheCooldownNowAndItEndsJustAfterTheDelay)
{
    // A null value means that no record exists yet, so Load stamps the current time itself.
    Nuke.Load(SaveData(NukeController::SAVE_KEY, engine::Value(), 0));
    EXPECT_EQ(Changes, 1) << "the first run's time is queued for saving";
    EXPECT_EQ(Nuke.Timestamp(), Now());
    EXPECT_FLOAT_EQ(Nuke.NukeTimerNormalized(), 1.f);
    EXPECT_EQ(Nuke.NukeETA(), 5400s);

    E.Clock->Advance(2700s);
    // The normalized timer is the share still to wait: 2700 s left of 5400 s is 0.5.
    EXPECT_FLOAT_EQ(Nuke.NukeTimerNormalized(), 0.5f);
    E.Clock->Advance(2700s);
    EXPECT_FALSE(Nuke.CanNuke()) << "exactly the delay is not yet more than it";
    EXPECT_EQ(Nuke.NukeETA(), 0ms);
    // One millisecond over the delay makes the strike ready. The remaining time and its share are
    // not clamped at zero, so both turn negative.
    E.Clock->Advance(1ms);
    EXPECT_TRUE(Nuke.CanNuke());
    EXPECT_LT(Nuke.NukeETA(), 0ms);
    EXPECT_LT(Nuke.NukeTimerNormalized(), 0.f);
}

TEST_F(NukeClock, TheRecordIsUtcTextUnderItsKeyAndSurvivesALoad)
{
    // With local time three hours ahead of UTC, a record written in local time could not pass for
    // a UTC one.
    E.Clock->SetOffset(180min);
    Nuke.SetTimestamp(Now());
    const SaveData data = Nuke.GetData();
    EXPECT_EQ(data.Key, "NukeTimestamp");
    EXPECT_EQ(data.Slot, 0);
    ASSERT_TRUE(data.Data.IsString());
    EXPECT_EQ(data.Data.AsString().back(), 'Z');

    NukeController again;
    again.Load(data);
    EXPECT_EQ(again.Timestamp(), Nuke.Timestamp());
}

TEST_F(NukeClock, OlderAndOddRecordsAreReadAsTheirInstantInUtc)
{
    // The clock runs an hour ahead of UTC, as the machine that wrote the older records did.
    E.Clock->SetOffset(60min);
    // The parse result is dereferenced unchecked, so the texts passed here must be valid dates.
    const auto utc = [](const char* text) { return *engine::DateTime::Parse(text); };
    struct Case
    {
        const char* Saved;
        engine::DateTime Expected;
    };
    // Each row means 10:00 UTC: 11:00 less one hour, or 05:30 plus four and a half. The clock's
    // own 60 minutes may be applied only to the rows without a zone, or the others would be
    // shifted twice.
    const Case cases[] = {
        {"2026-12-27T10:00:00.0000000Z", utc("2026-12-27T10:00:00.0000000Z")},
        // Local time with its offset: the same instant.
        {"2026-12-27T11:00:00.0000000+01:00", utc("2026-12-27T10:00:00.0000000Z")},
        {"2026-12-27T05:30:00.0000000-04:30", utc("2026-12-27T10:00:00.0000000Z")},
        // No zone: written on the local clock, so the clock's offset is taken off.
        {"2026-12-27T11:00:00.0000000", utc("2026-12-27T10:00:00.0000000Z")},
        {"2026-12-27 11:00", utc("2026-12-27T10:00:00.0000000Z")},
    };
    for (const Case& c : cases)
    {
        NukeController nuke;
        int changes = 0;
        // Declared after the controller, so it disconnects before the controller is destroyed at
        // the end of the pass.
        engine::ScopedConnection counted = nuke.OnDataChanged().Subscribe([&](auto*) { ++changes; });
        nuke.Load(SaveData(NukeController::SAVE_KEY, engine::Value(c.Saved), 0));
        EXPECT_EQ(nuke.Timestamp(), c.Expected) << c.Saved;
        EXPECT_EQ(nuke.Timestamp().Kind(), engine::DateTimeKind::Utc) << c.Saved;
        // Reading a valid record counts as no change, unlike a first run, which raises one for the
        // time it sets.
        EXPECT_EQ(changes, 0) << c.Saved;
    }
}

TEST_F(NukeClock, ARecordOfAnotherKindRestartsTheCooldownFromNow)
{
    // A number, an unreadable text, a flag and a map are each handled like a missing record: the
    // time becomes now and one change is raised.
    for (const engine::Value& saved :
         {engine::Value(42), engine::Value("not a date"), engine::Value(true), engine::Value::MakeMap()})
    {
        NukeController nuke;
        int changes = 0;
        engine::ScopedConnection counted = nuke.OnDataChanged().Subscribe([&](auto*) { ++changes; });
        nuke.Load(SaveData(NukeController::SAVE_KEY, saved, 0));
        EXPECT_EQ(nuke.Timestamp(), Now());
        EXPECT_EQ(changes, 1);
        EXPECT_FALSE(nuke.CanNuke());
    }
}

TEST_F(NukeClock, TheButtonAsksForTheAdvertOnlyWhenReadyAndSomebodyServesIt)
{
    Nuke.SetTimestamp(Now());
    int requests = 0;
    Nuke.SelectButton(); // nobody listens: nothing happens
    engine::ScopedConnection served = Nuke.OnRewardADRequest().Subscribe(
        [&](const std::shared_ptr<Tavrin::SDK::AdRequest>& r)
        {
            ++requests;
            EXPECT_EQ(r->PlacementName, "nuke");
        });
    Nuke.SelectButton();
    EXPECT_EQ(requests, 0) << "still cooling down";
    // One second more than the 5400 s delay, since the delay itself is not enough.
    E.Clock->Advance(5401s);
    Nuke.SelectButton();
    EXPECT_EQ(requests, 1);
}
