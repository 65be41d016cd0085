/*
 * Checks that DateTime turns text, calendar parts, ticks and system clock time points into values
 * and back without loss, and that it refuses input outside its range. The factories that can fail
 * yield an optional result, which the tests check for truth or dereference. Equality and
 * subtraction follow different rules: equal values need the same clock reading, while a difference
 * is taken between instants. No state is shared between the tests.
 */
#include "engine/storage/DateTime.h"

#include <gtest/gtest.h>

using engine::DateTime;
using engine::DateTimeKind;

TEST(DateTimeTest, ParsesAndFormatsTheRoundTripForm)
{
    const auto d = DateTime::Parse("2026-12-27T15:56:29.0000000Z");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Year(), 2026);
    EXPECT_EQ(d->Month(), 12);
    EXPECT_EQ(d->Day(), 27);
    EXPECT_EQ(d->Hour(), 15);
    EXPECT_EQ(d->Minute(), 56);
    EXPECT_EQ(d->Second(), 29);
    EXPECT_EQ(d->Kind(), DateTimeKind::Utc);
    EXPECT_EQ(d->ToString(), "2026-12-27T15:56:29.0000000Z");

    // Each text is already in the full form with seven fraction digits, so ToString must return it
    // character for character. The +00:00 entry must not come back as Z, nor the one without an
    // offset gain one.
    for (const char* text : {"2026-12-27T16:56:29.1234567+01:00", "2026-06-01T08:00:00.0000001-05:30",
                             "2026-12-27T15:56:29.0000000", "0001-01-01T00:00:00.0000000",
                             "9999-12-31T23:59:59.9999999Z", "2024-02-29T12:00:00.5000000+00:00"})
    {
        const auto p = DateTime::Parse(text);
        ASSERT_TRUE(p) << text;
        EXPECT_EQ(p->ToString(), text);
        EXPECT_EQ(DateTime::Parse(p->ToString()), p);
    }
    const auto local = DateTime::Parse("2026-12-27T16:56:29.1234567+01:00");
    EXPECT_EQ(local->Kind(), DateTimeKind::Local);
    EXPECT_EQ(local->OffsetMinutes(), 60);
    // Seven digits make one tick 100 ns, so .1234567 is 1234567 ticks.
    EXPECT_EQ(local->FractionTicks(), 1234567);
    EXPECT_EQ(DateTime::Parse("2026-12-27T15:56:29.0000000")->Kind(), DateTimeKind::Unspecified);
}

TEST(DateTimeTest, AcceptsShorterFractions)
{
    EXPECT_EQ(DateTime::Parse("2026-12-27T15:56:29Z")->ToString(), "2026-12-27T15:56:29.0000000Z");
    EXPECT_EQ(DateTime::Parse("2026-12-27T15:56:29.5Z")->ToString(), "2026-12-27T15:56:29.5000000Z");
    // Missing digits count as zeros on the right: .123 is 1230000 ticks, not 123.
    EXPECT_EQ(DateTime::Parse("2026-12-27T15:56:29.123Z")->FractionTicks(), 1230000);
}

TEST(DateTimeTest, RejectsMalformedText)
{
    // The list covers wrong separators and letter case, values just past their range such as hour
    // 24 or second 60, a fraction of no digits or of eight, and text left over after a complete
    // value.
    for (const char* bad : {"",
                            "2026",
                            "2026-12-27",
                            "2026-12-27 15:56:29Z",
                            "2026-12-27t15:56:29Z",
                            "2026-13-01T00:00:00Z",
                            "2026-00-01T00:00:00Z",
                            "2026-02-29T00:00:00Z",
                            "2026-04-31T00:00:00Z",
                            "2026-12-27T24:00:00Z",
                            "2026-12-27T23:60:00Z",
                            "2026-12-27T23:59:60Z",
                            "0000-01-01T00:00:00Z",
                            "2026-12-27T15:56:29.Z",
                            "2026-12-27T15:56:29.12345678Z",
                            "2026-12-27T15:56:29.0000000z",
                            "2026-12-27T15:56:29.0000000+1:00",
                            "2026-12-27T15:56:29.0000000+01:60",
                            "2026-12-27T15:56:29.0000000+15:00",
                            "2026-12-27T15:56:29.0000000Zjunk",
                            "2026-12-27T15:56:29.0000000+01:00x",
                            "+026-12-27T15:56:29Z",
                            "not a date"})
    {
        EXPECT_FALSE(DateTime::Parse(bad)) << bad;
    }
}

TEST(DateTimeTest, DifferencesUseTheSameInstant)
{
    const auto utc = *DateTime::Parse("2026-12-27T15:00:00.0000000Z");
    const auto local = *DateTime::Parse("2026-12-27T16:00:00.0000000+01:00");
    EXPECT_EQ((local - utc).count(), 0);
    const auto later = *DateTime::Parse("2026-12-28T15:00:01.0000000Z");
    // One day and one second: 86400 + 1.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(later - utc).count(), 86401);
    EXPECT_NE(local, utc); // same instant, different clock reading
}

TEST(DateTimeTest, TimePointsAndNow)
{
    const auto tp =
        std::chrono::system_clock::time_point(std::chrono::seconds(1'798'386'989)); // 2026-12-27T15:56:29Z
    const DateTime d = DateTime::FromTimePoint(tp);
    EXPECT_EQ(d.ToString(), "2026-12-27T15:56:29.0000000Z");
    EXPECT_EQ(d.ToTimePoint(), tp);

    const DateTime utc = DateTime::UtcNow();
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::Parse(utc.ToString()), utc);
    const DateTime now = DateTime::Now();
    EXPECT_EQ(now.Kind(), DateTimeKind::Local);
    EXPECT_EQ(DateTime::Parse(now.ToString()), now);
    // The difference is between instants, so the local offset drops out and only the moment
    // between the two calls remains; 60 seconds is slack.
    EXPECT_LT(std::chrono::abs(now - utc), std::chrono::seconds(60));
}

TEST(DateTimeTest, FromPartsValidates)
{
    EXPECT_TRUE(DateTime::FromParts(2024, 2, 29));
    EXPECT_FALSE(DateTime::FromParts(2023, 2, 29));
    // 1900 divides by 100 but not by 400, so it has no leap day, while 2000 does.
    EXPECT_FALSE(DateTime::FromParts(1900, 2, 29));
    EXPECT_TRUE(DateTime::FromParts(2000, 2, 29));
    // The fraction must stay below a full second, so TicksPerSecond itself is the first value
    // refused.
    EXPECT_FALSE(DateTime::FromParts(2026, 1, 1, 0, 0, 0, DateTime::TicksPerSecond));
    EXPECT_FALSE(DateTime::FromTicks(-1));
    EXPECT_FALSE(DateTime::FromTicks(DateTime::MaxTicks + 1));
    EXPECT_EQ(DateTime().ToString(), "0001-01-01T00:00:00.0000000");
    EXPECT_EQ(DateTime::FromTicks(DateTime::MaxTicks)->ToString(), "9999-12-31T23:59:59.9999999");
}
