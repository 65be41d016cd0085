/*
 * Pins down the type rules of the value that saves are built from. The constructors fix a type,
 * the As accessors throw on any other type, and TryGet gives nothing instead, also when the number
 * does not fit the type asked for. Dates travel as strings.
 */
#include "engine/storage/DateTime.h"
#include "engine/storage/Value.h"

#include <gtest/gtest.h>

using engine::DateTime;
using engine::Value;
using engine::ValueTypeError;

TEST(SaveValueTest, TypesFromConstructors)
{
    EXPECT_TRUE(Value().IsNull());
    EXPECT_TRUE(Value(nullptr).IsNull());
    EXPECT_TRUE(Value(true).IsBool());
    EXPECT_TRUE(Value(3).IsInt());
    EXPECT_TRUE(Value(3u).IsInt());
    EXPECT_TRUE(Value(std::int64_t{3}).IsInt());
    EXPECT_TRUE(Value(short{3}).IsInt());
    EXPECT_TRUE(Value(3.0).IsFloat());
    EXPECT_TRUE(Value(3.0f).IsFloat());
    EXPECT_TRUE(Value("x").IsString());
    EXPECT_TRUE(Value(std::string_view("x")).IsString());
    EXPECT_TRUE(Value(Value::List{}).IsList());
    EXPECT_TRUE(Value(Value::Map{}).IsMap());
    // 2^63 is one more than the largest signed 64-bit integer; it is refused instead of wrapping
    // to a negative number.
    EXPECT_THROW(Value(std::uint64_t{1} << 63), std::out_of_range);
    EXPECT_NE(Value(1), Value(1.0)); // an int is not a float
}

TEST(SaveValueTest, StrictAccessorsThrowOnTheWrongType)
{
    const Value i = 5;
    EXPECT_EQ(i.AsInt(), 5);
    // AsNumber accepts an int and widens it, while AsFloat insists on a stored float.
    EXPECT_EQ(i.AsNumber(), 5.0);
    EXPECT_THROW(i.AsFloat(), ValueTypeError);
    EXPECT_THROW(i.AsString(), ValueTypeError);
    EXPECT_THROW(Value(1.5).AsInt(), ValueTypeError);
    EXPECT_THROW(Value("s").AsNumber(), ValueTypeError);
    EXPECT_THROW(Value().AsList(), ValueTypeError);
    EXPECT_THROW(Value(true).AsMap(), ValueTypeError);
}

TEST(SaveValueTest, TryGetChecksTypeAndRange)
{
    EXPECT_EQ(Value(5).TryGet<int>(), 5);
    EXPECT_EQ(Value(5).TryGet<double>(), std::nullopt);
    EXPECT_EQ(Value(5.5).TryGet<double>(), 5.5);
    EXPECT_EQ(Value(5.5).TryGet<float>(), 5.5f);
    // 1e300 is far above the float maximum of about 3.4e38.
    EXPECT_EQ(Value(1e300).TryGet<float>(), std::nullopt);
    // 2^40 needs 41 bits, too many for a 32-bit int.
    EXPECT_EQ(Value(std::int64_t{1} << 40).TryGet<int>(), std::nullopt);
    EXPECT_EQ(Value(-1).TryGet<unsigned>(), std::nullopt);
    EXPECT_EQ(Value(true).TryGet<bool>(), true);
    EXPECT_EQ(Value(1).TryGet<bool>(), std::nullopt);
    EXPECT_EQ(Value("a").TryGet<std::string>(), "a");
    EXPECT_EQ(Value("a").TryGet<DateTime>(), std::nullopt);
}

TEST(SaveValueTest, MapsListsAndDates)
{
    Value record;
    record["CountryKey"] = "FRA";
    record["Explored"] = true;
    // A missing key starts as null, and PushBack turns that null into a list. In the same way the
    // empty record became a map at its first key.
    record["Armies"].PushBack(Value::Map{{"Level", 3}, {"Key", "infantry"}});
    EXPECT_TRUE(record.IsMap());
    EXPECT_EQ(record.Size(), 3u);
    EXPECT_EQ(record.Find("Armies")->AsList()[0].Find("Level")->AsInt(), 3);
    EXPECT_EQ(record.Find("missing"), nullptr);
    EXPECT_TRUE(record.Contains("Explored"));
    EXPECT_THROW(Value(1)["x"], ValueTypeError);

    const DateTime d = *DateTime::Parse("2026-12-27T15:56:29.0000000Z");
    const Value dv = d;
    EXPECT_TRUE(dv.IsString());
    EXPECT_EQ(dv.AsString(), "2026-12-27T15:56:29.0000000Z");
    EXPECT_EQ(dv.AsDate(), d);
    EXPECT_EQ(dv.TryGet<DateTime>(), d);
}
