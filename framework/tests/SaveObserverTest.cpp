/*
 * Checks that the save observer carries values between entity components and the save file, and
 * that saved dates are parsed as expected. A small test component raises one event to ask for its
 * saved value and another to report a change; the observer answers the first through Load and the
 * second by queuing what GetData returns. Values are then read back from disk after a couple of
 * frames. The world starts the observer before the entity host, so it can hear requests made
 * during initialisation.
 */
#include "SaveTestSupport.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

using namespace savetest;

namespace
{
// A saved integer under key Counter in slot 0, which is Slot0_Counter in the file. Public fields
// let a test see what was loaded and switch saving off.
class Counter : public IEntityComponentInit, public ISaveSubject
{
    ENGINE_TYPE(Counter, engine::Reflected)
public:
    // The request goes out during initialisation, so it is answered only if a listener is already
    // attached.
    void Initialize(EntitySystem*) override { _loadRequest.Raise(this); }
    std::string Key() const override { return "Counter"; }
    int Slot() const override { return 0; }
    bool Active() const override { return IsActive; }
    void Load(const SaveData& d) override
    {
        Loads++;
        LoadedSlot = d.Slot;
        // With nothing saved, Data is not an integer and Value keeps what it had.
        if (d.Data.IsInt()) Value = int(d.Data.AsInt());
    }
    SaveData GetData() override { return SaveData("Counter", Value, 0); }
    engine::Event<ISaveSubject*>& OnDataChanged() override { return _changed; }
    engine::Event<ISaveSubject*>& OnLoadRequest() override { return _loadRequest; }
    // Value is set before the event is raised, because a listener reads it back through GetData.
    void Change(int v)
    {
        Value = v;
        _changed.Raise(this);
    }
    int Value = 0;
    int Loads = 0;
    int LoadedSlot = -99;
    bool IsActive = true;

private:
    engine::Event<ISaveSubject*> _changed, _loadRequest;
};
ENGINE_REGISTER(Counter, "Test.Counter")
} // namespace

TEST(SaveObserverTest, SubjectsAreLoadedAtStartAndStoredOnChange)
{
    engine::testing::TestEngine e;
    // Forced, not queued: loads read the file and do not see queued values, so 41 has to be on
    // disk before the world starts.
    SaveLoad::Instance()->ForceSave("Counter", 41, 0);
    World w(e);
    auto* c = w.Add(std::make_unique<Counter>());
    w.Start();
    EXPECT_EQ(c->Value, 41);
    EXPECT_GE(c->Loads, 1);
    c->Change(1);
    c->Change(2); // twice in a frame: one queued record, the second
    e.Frames(2);
    EXPECT_EQ(OnDisk().at("Slot0_Counter").AsInt(), 2);
}

TEST(SaveObserverTest, InactiveSubjectStoresNothing)
{
    engine::testing::TestEngine e;
    World w(e);
    auto* c = w.Add(std::make_unique<Counter>());
    w.Start();
    // Switched off after the start, so the change below is raised with the observer already
    // attached and the Active check alone must stop it.
    c->IsActive = false;
    c->Change(9);
    e.Frames(2);
    EXPECT_EQ(OnDisk().count("Slot0_Counter"), 0u);
}

TEST(SavedDateTimeTest, EmptyIsSilentGarbageIsLogged)
{
    engine::LogCapture log;
    engine::DateTime d;
    EXPECT_FALSE(SavedDateTime::TryParse("", d));
    EXPECT_EQ(log.Records().size(), 0u);
    EXPECT_FALSE(SavedDateTime::TryParse("not a date", d));
    EXPECT_TRUE(log.Contains("Couldn't read the saved date 'not a date', falling back to the current time."));
    auto now = engine::DateTime::FromParts(2026, 12, 27, 15, 56, 29, 0, engine::DateTimeKind::Utc);
    // A round trip: the saved form must parse back to the same instant.
    ASSERT_TRUE(SavedDateTime::TryParse(SavedDateTime::ToSaveString(*now), d));
    EXPECT_EQ(d, *now);

    // The second, looser attempt.
    using engine::DateTimeKind;
    // Spaces around the text, slashes, a T, missing seconds, single digits and a missing time are
    // accepted. In the last row .5 seconds is 5,000,000 units of 100 nanoseconds, and the Z makes
    // the result UTC.
    const struct
    {
        const char* Raw;
        std::optional<engine::DateTime> Expected;
    } loose[] = {
        {"2026-12-27 15:56:29", engine::DateTime::FromParts(2026, 12, 27, 15, 56, 29)},
        {" 2026/12/27T15:56 ", engine::DateTime::FromParts(2026, 12, 27, 15, 56, 0)},
        {"2026-1-2 3:04:05", engine::DateTime::FromParts(2026, 1, 2, 3, 4, 5)},
        {"2026-12-27", engine::DateTime::FromParts(2026, 12, 27)},
        {"2026-12-27 15:56:29.5Z",
         engine::DateTime::FromParts(2026, 12, 27, 15, 56, 29, 5'000'000, DateTimeKind::Utc)},
    };
    for (const auto& c : loose)
    {
        // Cleared for each row so that the count below belongs to this row alone: a loose match
        // must not log.
        log.Clear();
        ASSERT_TRUE(c.Expected) << c.Raw;
        EXPECT_TRUE(SavedDateTime::TryParse(c.Raw, d)) << c.Raw;
        EXPECT_EQ(d, *c.Expected) << c.Raw;
        EXPECT_EQ(d.Kind(), c.Expected->Kind()) << c.Raw;
        EXPECT_EQ(log.Records().size(), 0u) << c.Raw;
    }
    // In order: month 13, hour 25, a two-digit year, an hour without minutes, and a stray
    // character after a valid date.
    for (const char* bad : {"2026-13-01", "2026-12-27 25:00", "26-12-27", "2026-12-27 15", "2026-12-27x"})
    {
        EXPECT_FALSE(SavedDateTime::TryParse(bad, d)) << bad;
        // A failed parse resets the output. The first bad text proves it, since d still holds the
        // last good date at that point.
        EXPECT_EQ(d, engine::DateTime()) << bad;
    }
}

TEST(SaveObserverTest, AnObserverGoneBeforeItsSubjectsLeavesNoListenerOnThem)
{
    engine::testing::TestEngine e;
    World w(e);
    auto* c = w.Add(std::make_unique<Counter>());
    w.Start();
    ASSERT_EQ(c->OnDataChanged().ListenerCount(), 1u);
    e->Destroy(e->Find("SaveObserver"));
    // The counts are read after a frame, by which time the destroyed observer must have removed
    // itself from both events.
    e.Frames(1);
    EXPECT_EQ(c->OnDataChanged().ListenerCount(), 0u);
    EXPECT_EQ(c->OnLoadRequest().ListenerCount(), 0u);
    c->Change(3); // would reach the destroyed observer
}
