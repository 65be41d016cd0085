/*
 * Pins down the JSON reader and writer: which texts are accepted, how numbers keep their type, and
 * that written values read back equal. Most checks pair Write with Parse, so a fault in either
 * shows up as a failed round trip. Hand-picked edge cases come first, followed by truncated,
 * corrupted and randomly built documents from fixed seeds. Parse reports bad text with JsonError,
 * while Write and CheckStorable refuse values that cannot be stored with std::invalid_argument.
 */
#include "engine/storage/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using engine::JsonError;
using engine::Value;
namespace json = engine::json;

TEST(JsonTest, IntsAndFloatsAreDistinct)
{
    EXPECT_TRUE(json::Parse("1").IsInt());
    // The spelling decides the type, not the value: a fraction or an exponent makes a float, so
    // "1e2" is a float although it is whole.
    EXPECT_TRUE(json::Parse("-0").IsInt());
    EXPECT_TRUE(json::Parse("1.0").IsFloat());
    EXPECT_TRUE(json::Parse("1e2").IsFloat());
    EXPECT_TRUE(json::Parse("-0.0").IsFloat());
    EXPECT_EQ(json::Parse("1e2").AsFloat(), 100.0);
    // Whole floats keep a ".0" so that they come back as floats; the integer 2 is written as plain
    // "2".
    EXPECT_EQ(json::Write(Value(2.0)), "2.0");
    EXPECT_EQ(json::Write(Value(-3.0)), "-3.0");
    EXPECT_EQ(json::Write(Value(1e300)), "1e+300");
    EXPECT_EQ(json::Write(Value(2)), "2");
    // Widened to double, 0.1f is about 0.10000000149, yet it is written with the short text that
    // identifies the float.
    EXPECT_EQ(json::Write(Value(0.1f)), "0.1");
    EXPECT_TRUE(json::Parse(json::Write(Value(2.0))).IsFloat());
}

TEST(JsonTest, IntegerRange)
{
    const auto max = std::numeric_limits<std::int64_t>::max();
    const auto min = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(json::Parse(json::Write(Value(max))).AsInt(), max);
    EXPECT_EQ(json::Parse(json::Write(Value(min))).AsInt(), min);
    // These are one past either end of the 64-bit range. They are refused rather than turned into
    // floats, which would lose digits silently.
    EXPECT_THROW(json::Parse("9223372036854775808"), JsonError);
    EXPECT_THROW(json::Parse("-9223372036854775809"), JsonError);
    // The largest double is about 1.8e308, so this is an error and not infinity.
    EXPECT_THROW(json::Parse("1e400"), JsonError);
}

TEST(JsonTest, FloatsRoundTripExactly)
{
    // Includes the smallest subnormal, the smallest normal and the largest finite double, where
    // printing too few digits would show.
    for (double d :
         {0.1, 1.0 / 3.0, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, -123.456, 1e21, 1e-7})
    {
        const Value back = json::Parse(json::Write(Value(d)));
        ASSERT_TRUE(back.IsFloat()) << d;
        EXPECT_EQ(back.AsFloat(), d);
    }
    // Floats widened through Value(float) read back as the same float, including the rare one
    // whose shortest text does not survive double rounding.
    for (float f : {0.1f, 7.038531e-26f, std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::denorm_min(), 1.234f, 999.99994f})
    {
        const Value back = json::Parse(json::Write(Value(f)));
        // ASSERT is needed here because the next line dereferences the optional, which is
        // undefined when it is empty.
        ASSERT_TRUE(back.TryGet<float>().has_value()) << f;
        EXPECT_EQ(*back.TryGet<float>(), f);
    }
    // JSON has no spelling for NaN, so the writer has to refuse it.
    EXPECT_THROW(json::Write(Value(std::nan(""))), std::invalid_argument);
}

TEST(JsonTest, StringsAndEscapes)
{
    // The space after \x1f matters: a hex escape takes every hex digit that follows, so it would
    // swallow the "de" of "del". The tail holds characters of two, three and four UTF-8 bytes.
    const std::string s = std::string("quote\" back\\ slash/ \b\f\n\r\t ctl\x01\x1f del\x7f ") +
                          "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    const std::string text = json::Write(Value(s));
    EXPECT_EQ(json::Parse(text).AsString(), s);
    // The surrogate pair combines to one character: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
    // which takes four UTF-8 bytes.
    EXPECT_EQ(json::Parse(R"("\u00e9\u20AC\ud83d\ude00\/")").AsString(),
              "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80/");
    // The length is given explicitly because a string built from a plain literal would end at the
    // zero byte.
    EXPECT_EQ(json::Parse(R"("\u0000")").AsString(), std::string(1, '\0'));
    EXPECT_THROW(json::Parse(R"("\ud83d")"), JsonError);       // lone high surrogate
    EXPECT_THROW(json::Parse(R"("\ude00")"), JsonError);       // lone low surrogate
    EXPECT_THROW(json::Parse(R"("\ud83d\u0041")"), JsonError); // high + not low
    EXPECT_THROW(json::Parse(R"("\x")"), JsonError);
    EXPECT_THROW(json::Parse(R"("\u12G4")"), JsonError);
    EXPECT_THROW(json::Parse("\"a\nb\""), JsonError);         // raw control character
    EXPECT_THROW(json::Parse("\"\xC3\""), JsonError);         // truncated UTF-8
    EXPECT_THROW(json::Parse("\"\xC0\xAF\""), JsonError);     // overlong
    EXPECT_THROW(json::Parse("\"\xED\xA0\x80\""), JsonError); // encoded surrogate
    EXPECT_THROW(json::Parse("\"\xFF\""), JsonError);
    EXPECT_THROW(json::Parse("\"abc"), JsonError);
}

TEST(JsonTest, StructureAndStrictness)
{
    const Value v = json::Parse(R"( {"b": [1, 2.5, "x", true, false, null, {}], "a": {"n": -7}} )");
    ASSERT_TRUE(v.IsMap());
    EXPECT_EQ(v.Find("b")->Size(), 7u);
    EXPECT_EQ(v.Find("a")->Find("n")->AsInt(), -7);
    // Keys are written in sorted order without spaces, so "a" comes before "b" although the input
    // had them the other way round.
    EXPECT_EQ(json::Write(v), R"({"a":{"n":-7},"b":[1,2.5,"x",true,false,null,{}]})");
    EXPECT_NO_THROW(json::Parse("\xEF\xBB\xBF{}")); // a byte-order mark is skipped

    for (const char* bad :
         {"",  " ",  "[1,]", "{\"a\":1,}",        "{\"a\" 1}", "{a:1}", "01",  "1.",    ".5",    "+1",
          "-", "1e", "NaN",  "Infinity",          "-Infinity", "tru",   "nul", "[1 2]", "{} {}", "[",
          "{", "]",  "'x'",  "{\"a\":1,\"a\":2}", "\x00",      "[1]x"})
    {
        EXPECT_THROW(json::Parse(bad), JsonError) << "input: " << bad;
    }
}

TEST(JsonTest, ErrorsTellWhere)
{
    try
    {
        json::Parse("{\n  \"a\": 1,\n  \"b\": ?\n}");
        FAIL();
    }
    catch (const JsonError& e)
    {
        // Line and column count from one: on the third line two spaces, "b", a colon and a space
        // fill columns 1 to 7, which puts the question mark at 8.
        EXPECT_EQ(e.Line(), 3u);
        EXPECT_EQ(e.Column(), 8u);
        EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos);
    }
}

TEST(JsonTest, NestingIsBounded)
{
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_NO_THROW(json::Parse(nested(json::MaxDepth)));
    EXPECT_THROW(json::Parse(nested(json::MaxDepth + 1)), JsonError);
    // Far deeper than any stack would take: refused at the bound, no recursion beyond it.
    EXPECT_THROW(json::Parse(std::string(1'000'000, '[')), JsonError);
    EXPECT_THROW(json::Parse(std::string(1'000'000, '{')), JsonError);
}

TEST(JsonTest, TruncatedDocumentsAreErrors)
{
    const std::string doc = R"({"k":[1,2.5,"s\u00e9",{"x":true}],"z":null})";
    // The closing brace is the document's last character, so no shorter prefix is complete,
    // whether cut inside a number, a word or an escape.
    for (std::size_t n = 0; n < doc.size(); ++n)
    {
        EXPECT_THROW(json::Parse(doc.substr(0, n)), JsonError) << "prefix of " << n;
    }
    EXPECT_NO_THROW(json::Parse(doc));
}

TEST(JsonTest, GarbageNeverCrashes)
{
    // The fixed seed makes each run use the same inputs, so a failure can be repeated.
    std::mt19937 rng(12345);
    const std::string seed = R"({"a":[1,-2.5e3,"x\n",{"b":false,"c":null}],"d":"\u00e9"})";
    std::size_t parsed = 0;
    for (int i = 0; i < 20000; ++i)
    {
        std::string s;
        // Even rounds use up to 63 random bytes, which mostly fail early. Odd rounds overwrite one
        // to four bytes of a valid document and so get deeper into the parser.
        if (i % 2 == 0)
        {
            s.resize(rng() % 64);
            for (char& c : s)
                c = static_cast<char>(rng() % 256);
        }
        else
        {
            s = seed;
            const int edits = 1 + static_cast<int>(rng() % 4);
            for (int e = 0; e < edits; ++e)
                s[rng() % s.size()] = static_cast<char>(rng() % 256);
        }
        // Only JsonError is swallowed; an exception of another type escapes the loop and fails the
        // test.
        try
        {
            const Value v = json::Parse(s);
            ++parsed;
            // Whatever parses writes back to text that parses to the same value.
            EXPECT_EQ(json::Parse(json::Write(v)), v);
        }
        catch (const JsonError&)
        {
        }
    }
    // Without this the round-trip check above could pass by never having run.
    EXPECT_GT(parsed, 0u);
}

namespace
{
// Builds a random tree that is valid to store: finite numbers, ASCII strings and string keys.
// Recursion ends because, past depth 3, the choice narrows to the five scalar cases, so the
// deepest values sit at depth 4.
Value RandomValue(std::mt19937& rng, int depth)
{
    switch (rng() % (depth > 3 ? 5 : 7))
    {
    case 0:
        return Value();
    case 1:
        return Value(rng() % 2 == 0);
    case 2:
        // The cast comes first so that the product is computed in 64 bits: at most about 4.3e15,
        // far from overflow.
        return Value(static_cast<std::int64_t>(rng()) * (rng() % 2 ? 1 : -1) * 1000003);
    case 3:
        // Scaling by 2^-100 to 2^99 spreads the exponents widely while staying finite, below
        // 2^131.
        return Value(std::ldexp(static_cast<double>(rng()), static_cast<int>(rng() % 200) - 100));
    case 4:
    {
        std::string s;
        // Staying below 128 keeps the string valid UTF-8, yet includes control characters and the
        // zero byte, which need escapes.
        for (unsigned n = rng() % 12; n > 0; --n)
            s += static_cast<char>(rng() % 128);
        return Value(s);
    }
    case 5:
    {
        Value::List l;
        for (unsigned n = rng() % 5; n > 0; --n)
            l.push_back(RandomValue(rng, depth + 1));
        return Value(l);
    }
    default:
    {
        Value::Map m;
        for (unsigned n = rng() % 5; n > 0; --n)
            m["k" + std::to_string(rng() % 100)] = RandomValue(rng, depth + 1);
        return Value(m);
    }
    }
}
} // namespace

TEST(JsonTest, RandomValuesRoundTrip)
{
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i)
    {
        const Value v = RandomValue(rng, 0);
        EXPECT_NO_THROW(json::CheckStorable(v, 60));
        const std::string text = json::Write(v);
        EXPECT_EQ(json::Parse(text), v) << text;
    }
}

TEST(JsonTest, CheckStorableNamesTheFault)
{
    Value v;
    v["good"] = 1;
    // The fault is reported as a path from the root, which is called "value": key "list", then
    // index 0.
    v["list"].PushBack(Value(std::numeric_limits<double>::infinity()));
    try
    {
        json::CheckStorable(v, 10);
        FAIL();
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_NE(std::string(e.what()).find("value.list[0]"), std::string::npos) << e.what();
    }
    EXPECT_THROW(json::CheckStorable(Value(std::string("\xFF")), 10), std::invalid_argument);
    Value badKey;
    badKey[std::string("\xC3")] = 1;
    EXPECT_THROW(json::CheckStorable(badKey, 10), std::invalid_argument);
    // An integer wrapped in five lists passes a limit of 5 and fails 4, so the limit counts
    // containers and the innermost scalar adds no level.
    Value deep = 1;
    for (int i = 0; i < 5; ++i)
    {
        Value::List l{deep};
        deep = Value(l);
    }
    EXPECT_NO_THROW(json::CheckStorable(deep, 5));
    EXPECT_THROW(json::CheckStorable(deep, 4), std::invalid_argument);
}
