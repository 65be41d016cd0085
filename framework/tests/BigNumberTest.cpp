/*
 * Pins down an amount held as a float mantissa times 1000 to an integer power, together with a
 * cached text. In normal form the mantissa is at least 1 and below 1000 at powers from 1 up, while
 * power 0 also holds fractions, zero and negative amounts. Tests build amounts through the
 * constructor, which normalises, or by loading stored fields and normalising them afterwards.
 * Results are checked by mantissa, power and shown text, mostly for exact float equality. The last
 * group feeds extreme powers, infinities and NaN and expects finite results within range.
 */
#include "framework/economy/BigNumber.h"

#include "engine/storage/Json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <unordered_set>

using Tavrin::Gameplay::Base::BigNumber;

namespace
{
// Reaches powers a float argument cannot: the largest float, about 3.4e38, is only 340 at power
// 12. FromStored keeps the fields as given, so Update is what brings them to normal form and
// replaces the text.
BigNumber At(float mantissa, int power)
{
    BigNumber b = *BigNumber::FromStored(mantissa, power, "");
    b.Update();
    return b;
}

// The mantissa's upper bound is exclusive, so a saturated amount carries the largest float below
// 1000, about 999.99994.
const float MaxMantissa = std::nextafter(1000.0f, 0.0f);
} // namespace

// --- The classic edge cases ---------------------------------------------------------------

TEST(BigNumberTest, ConstructionNormalises)
{
    const BigNumber b(1234.0f);
    EXPECT_EQ(b.Number(), 1.234f);
    EXPECT_EQ(b.PrefixIndex(), 1);
    EXPECT_EQ(b.Prefix(), "K");
    EXPECT_EQ(b.ToString(), "1.23K");

    const BigNumber zero;
    EXPECT_EQ(zero.Number(), 0.0f);
    EXPECT_EQ(zero.PrefixIndex(), 0);
    EXPECT_EQ(zero.Prefix(), "");
    EXPECT_EQ(zero.ToString(), "0");
}

TEST(BigNumberTest, NearlyAThousandStaysAtPowerZero)
{
    // The suffix follows the power, not the rounded text: 999.6 is below 1000 and stays at power
    // 0, although it shows as "1000". Adding 0.5 gives 1000.1, which crosses the bound and becomes
    // 1.0001 at power 1.
    const BigNumber b(999.6f);
    EXPECT_EQ(b.PrefixIndex(), 0);
    EXPECT_EQ(b.ToString(), "1000");
    const BigNumber c = b + 0.5f;
    EXPECT_EQ(c.PrefixIndex(), 1);
    EXPECT_FLOAT_EQ(c.Number(), 1.0001f);
    EXPECT_EQ(c.ToString(), "1.00K");
}

TEST(BigNumberTest, TinyAndNegativeValuesAreZero)
{
    // NaN belongs in this list because it must end as a plain zero too, not travel on through
    // later sums.
    for (float v : {0.005f, -3.0f, 0.0f, -0.0f, std::nanf("")})
    {
        const BigNumber b(v);
        EXPECT_EQ(b.Number(), 0.0f) << v;
        EXPECT_EQ(b.PrefixIndex(), 0) << v;
        EXPECT_EQ(b.ToString(), "0") << v;
    }
}

TEST(BigNumberTest, AddingASmallFloatToAThousandChangesNothing)
{
    const BigNumber k(1000.0f);
    const BigNumber half = k + 0.5f; // 0.5 scaled to 0.0005
    EXPECT_TRUE(half.Equals(k));
    // The float operand is divided by 1000 to the amount's power, and a scaled value of at most
    // 0.001 is dropped. At power 1 that drops 1 (0.001) but keeps 2 (0.002).
    const BigNumber one = k + 1.0f; // 0.001 is "at most 0.001" in single precision
    EXPECT_TRUE(one.Equals(k));
    const BigNumber two = k + 2.0f;
    EXPECT_EQ(two.Number(), 1.002f);
    EXPECT_EQ(two.PrefixIndex(), 1);
    // A negative operand also scales to at most 0.001, so it is ignored by both + and -. To lower
    // an amount, subtract a positive float.
    EXPECT_TRUE((k + -5.0f).Equals(k));
    EXPECT_TRUE((k - -5.0f).Equals(k));
    EXPECT_TRUE((k - 0.5f).Equals(k));
    // 1 - 0.002 is 0.998 at power 1, below the least mantissa there, so it becomes 998 at power 0.
    // The expected value repeats the multiplication so that it rounds the same way.
    EXPECT_EQ((k - 2.0f).Number(), 0.998f * 1000.0f); // below 1 at power 1: walked down
    EXPECT_EQ((k - 2.0f).PrefixIndex(), 0);
}

TEST(BigNumberTest, AddingABigNumberOfOne)
{
    // The cut-off for small floats does not apply between two amounts: the same 1 that is dropped
    // as a float is added here as 0.001.
    const BigNumber r = BigNumber(1000.0f) + BigNumber(1.0f);
    EXPECT_EQ(r.Number(), 1.001f);
    EXPECT_EQ(r.PrefixIndex(), 1);
    EXPECT_EQ(r.GetStartString(), "1.001K");
    EXPECT_EQ(r.ToString(), "1.00K");
}

TEST(BigNumberTest, MultiplyAndDivide)
{
    const BigNumber a = BigNumber(2500.0f) * 0.5f;
    EXPECT_EQ(a.Number(), 1.25f);
    EXPECT_EQ(a.PrefixIndex(), 1);
    EXPECT_EQ(a.ToString(), "1.25K");

    // 1 / 1000 leaves 0.001 at power 1, and normalising multiplies by 1000 while lowering the
    // power, which ends at 1 at power 0.
    const BigNumber b = BigNumber(1000.0f) / 1000.0f;
    EXPECT_EQ(b.Number(), 1.0f);
    EXPECT_EQ(b.PrefixIndex(), 0);
    EXPECT_EQ(b.ToString(), "1");

    // Mantissas multiply and powers add: 1.5 at power 1 times 2 at power 2 is 3 at power 3.
    const BigNumber c = BigNumber(1500.0f) * BigNumber(2e6f);
    EXPECT_EQ(c.Number(), 3.0f);
    EXPECT_EQ(c.PrefixIndex(), 3);
    EXPECT_EQ(c.ToString(), "3.00B");

    EXPECT_EQ((BigNumber(3.0f) * 4).Number(), 12.0f);   // int factor
    EXPECT_EQ((BigNumber(3.0f) * 4.0).Number(), 12.0f); // double factor
    EXPECT_EQ((BigNumber(3.0f) + 4).Number(), 7.0f);
    EXPECT_EQ((BigNumber(12.0f) / 4).Number(), 3.0f);
}

TEST(BigNumberTest, Suffixes)
{
    EXPECT_EQ(BigNumber::GetPrefix(0), "");
    EXPECT_EQ(BigNumber::GetPrefix(1), "K");
    EXPECT_EQ(BigNumber::GetPrefix(2), "M");
    EXPECT_EQ(BigNumber::GetPrefix(3), "B");
    EXPECT_EQ(BigNumber::GetPrefix(4), "T");
    EXPECT_EQ(BigNumber::GetPrefix(5), "a");
    EXPECT_EQ(BigNumber::GetPrefix(30), "z");
    // Letters count without a zero digit: powers 5 to 30 are "a" to "z", and 31 starts the
    // two-letter names at "aa". There are 26 * 26 = 676 of those, so "aaa" comes at 4 + 26 + 676 +
    // 1 = 707.
    EXPECT_EQ(BigNumber::GetPrefix(31), "aa");
    EXPECT_EQ(BigNumber::GetPrefix(32), "ab");
    EXPECT_EQ(BigNumber::GetPrefix(56), "az");
    EXPECT_EQ(BigNumber::GetPrefix(57), "ba");
    EXPECT_EQ(BigNumber::GetPrefix(4 + 26 + 26 * 26 + 1), "aaa");
    EXPECT_EQ(BigNumber::toBase26(0), "");
    EXPECT_EQ(At(7.0f, 5).ToString(), "7.00a");
    EXPECT_EQ(At(7.0f, 30).ToString(), "7.00z");
    EXPECT_EQ(At(7.0f, 31).ToString(), "7.00aa");
}

TEST(BigNumberTest, EqualityAtPowerZeroRoundsHalfToEven)
{
    // At power 0, == compares the amounts rounded to whole numbers, with halves going to the even
    // neighbour. It is therefore no test of identity; Equals is the exact one.
    EXPECT_FALSE(BigNumber(2.4f) == BigNumber(2.6f)); // 2 against 3
    EXPECT_TRUE(BigNumber(2.5f) == BigNumber(2.4f));  // 2 against 2
    EXPECT_TRUE(BigNumber(3.5f) == BigNumber(4.4f));  // 4 against 4
    EXPECT_TRUE(BigNumber(2.5f) != BigNumber(2.6f));
    // At other powers the mantissas are compared exactly.
    EXPECT_FALSE(At(2.4f, 1) == At(std::nextafter(2.4f, 3.0f), 1));
    EXPECT_TRUE(At(2.4f, 1) == At(2.4f, 1));
    EXPECT_FALSE(At(2.4f, 1) == At(2.4f, 2));
}

TEST(BigNumberTest, GreaterOrEqualRoundsButLessDoesNot)
{
    // Both round to 3, so >= holds, while < compares the unrounded 2.6 and 2.9. Both are true at
    // once, so neither operator may be rewritten as the negation of the other.
    const BigNumber a(2.6f), b(2.9f);
    EXPECT_TRUE(a >= b);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(b > a);
    // The power decides before the mantissa is looked at: 1 at power 2 beats 999 at power 1.
    EXPECT_TRUE(At(1.0f, 2) >= At(999.0f, 1));
    EXPECT_FALSE(At(999.0f, 1) >= At(1.0f, 2));
    EXPECT_TRUE(At(999.0f, 1) < At(1.0f, 2));
    EXPECT_TRUE(At(1.5f, 1) >= At(1.5f, 1));
    EXPECT_FALSE(At(1.5f, 1) >= At(1.6f, 1));
    EXPECT_TRUE(At(1.5f, 1) <= At(1.5f, 1));
    EXPECT_FALSE(At(1.5f, 1) < At(1.5f, 1));
}

TEST(BigNumberTest, ComparisonsWithFloats)
{
    const BigNumber k(1000.0f);
    EXPECT_FALSE(k < 5000.0f); // power 1: both < and <= are false whatever the float
    EXPECT_FALSE(k <= 5000.0f);
    EXPECT_TRUE(k > 5000.0f);
    EXPECT_TRUE(k >= 5000.0f);
    // Even the same amount is unequal to a float once the power is above 0. Wrap the float in a
    // BigNumber to compare by value.
    EXPECT_FALSE(k == 1000.0f);
    const BigNumber five(5.0f);
    EXPECT_TRUE(five == 5.0f);
    EXPECT_TRUE(five == 5);
    // Against a float, == does not round: 5.2 would round to 5 and match otherwise.
    EXPECT_FALSE(five == 5.2f);
    EXPECT_TRUE(five < 5.5f);
    EXPECT_TRUE(five <= 5.0f);
    EXPECT_FALSE(five < 5.0f);
    EXPECT_TRUE(five >= 5.0f);
    EXPECT_FALSE(five > 5.0f);
}

TEST(BigNumberTest, NegativeReachedFromAHigherPowerEndsAtPowerZero)
{
    // 1 - 2 is -1 at power 1. Being below 1 it is walked down to -1000 at power 0, so a negative
    // amount carries no suffix.
    const BigNumber r = BigNumber(1000.0f) - BigNumber(2000.0f);
    EXPECT_EQ(r.PrefixIndex(), 0);
    EXPECT_EQ(r.Number(), -1000.0f);
    EXPECT_EQ(r.ToString(), "-1000");
    const BigNumber zero = BigNumber(1000.0f) - BigNumber(1000.0f);
    EXPECT_EQ(zero.Number(), 0.0f);
    EXPECT_EQ(zero.PrefixIndex(), 0);
    EXPECT_EQ(zero.ToString(), "0");
}

// --- Operators and state -------------------------------------------------------------------

TEST(BigNumberTest, NeutralOperandsReturnTheLeftOperandItself)
{
    // No formatter would produce this text, so seeing it in a result proves that the operand came
    // back untouched, cached text included.
    const BigNumber loaded = *BigNumber::FromStored(1.5f, 1, "stored text");
    EXPECT_EQ((loaded + 0.0f).ToString(), "stored text");
    EXPECT_EQ((loaded - 0.0f).ToString(), "stored text");
    EXPECT_EQ((loaded * 1.0f).ToString(), "stored text");
    EXPECT_EQ((loaded / 1.0f).ToString(), "stored text");
    // Any other operation returns a normalised copy with a fresh text.
    EXPECT_EQ((loaded + 0.0001f).ToString(), "1.50K");
    // Copy rebuilds the text from the fields, unlike the C++ copy below, which takes the cached
    // text along.
    EXPECT_EQ(BigNumber::Copy(loaded).ToString(), "1.50K");
    const BigNumber copy = loaded; // a C++ copy is exact
    EXPECT_EQ(copy.ToString(), "stored text");
}

TEST(BigNumberTest, ALoadedAmountShowsItsStoredTextUntilItChanges)
{
    // The comma tells the stored text from a formatted one, which has a point. Loading must not
    // reformat it; a sum or Update does.
    engine::Value v = engine::Value::Map{{"number", 2.5f}, {"prefixIndex", 1}, {"textFormat", "2,50K"}};
    const BigNumber b = *BigNumber::FromSaveValue(v);
    EXPECT_EQ(b.Number(), 2.5f);
    EXPECT_EQ(b.PrefixIndex(), 1);
    EXPECT_EQ(b.ToString(), "2,50K");
    EXPECT_EQ(b.Prefix(), "K");
    EXPECT_EQ((b + 1000.0f).ToString(), "3.50K");
    BigNumber c = b;
    c.Update();
    EXPECT_EQ(c.ToString(), "2.50K");
}

TEST(BigNumberTest, SaveFormRoundTrips)
{
    // The cases cover zero, plain and scaled amounts, a two-letter suffix, a fraction and a
    // negative amount. Each passes through real JSON text, so the mantissa has to survive being
    // written in decimal and read back bit for bit.
    for (const BigNumber& b : {BigNumber(), BigNumber(12.0f), BigNumber(1234.5f), At(7.25f, 31),
                               BigNumber(0.5f), BigNumber(1000.0f) - BigNumber(2000.0f)})
    {
        const engine::Value v = b.ToSaveValue();
        const engine::Value back = engine::json::Parse(engine::json::Write(v));
        const auto loaded = BigNumber::FromSaveValue(back);
        ASSERT_TRUE(loaded) << engine::json::Write(v);
        EXPECT_TRUE(loaded->Equals(b)) << engine::json::Write(v);
        EXPECT_EQ(loaded->ToString(), b.ToString());
    }
    EXPECT_EQ(engine::json::Write(BigNumber(1234.0f).ToSaveValue()),
              R"({"number":1.234,"prefixIndex":1,"textFormat":"1.23K"})");
    // Missing text: formatted from the fields. Missing everything: BigNumber().
    EXPECT_EQ(BigNumber::FromSaveValue(engine::Value::Map{{"number", 3.0}, {"prefixIndex", 2}})->ToString(),
              "3.00M");
    // A missing field takes its default, but a field that is present with the wrong type or range
    // refuses the whole record, as the checks below show.
    EXPECT_EQ(BigNumber::FromSaveValue(engine::Value::Map{})->ToString(), "0");
    // Malformed records are refused.
    EXPECT_FALSE(BigNumber::FromSaveValue(engine::Value(5)));
    EXPECT_FALSE(BigNumber::FromSaveValue(engine::Value::Map{{"number", "x"}}));
    // 1e300 is a valid double but does not fit a float. The power in the same way must be whole
    // and fit an int, which 2^40 does not.
    EXPECT_FALSE(BigNumber::FromSaveValue(engine::Value::Map{{"number", 1e300}}));
    EXPECT_FALSE(BigNumber::FromSaveValue(engine::Value::Map{{"prefixIndex", 1.5}}));
    EXPECT_FALSE(BigNumber::FromSaveValue(engine::Value::Map{{"prefixIndex", std::int64_t{1} << 40}}));
    EXPECT_FALSE(BigNumber::FromSaveValue(engine::Value::Map{{"textFormat", 3}}));
}

TEST(BigNumberTest, JsonForm)
{
    // A bare number goes through normalisation, so 1500 becomes 1.5 at power 1. Writing gives the
    // object form instead, and both forms can be read.
    const BigNumber b = nlohmann::json::parse("1500").get<BigNumber>();
    EXPECT_EQ(b.ToString(), "1.50K");
    const nlohmann::json j = BigNumber(2e6f);
    EXPECT_EQ(j["prefixIndex"], 2);
    EXPECT_EQ(j["textFormat"], "2.00M");
    EXPECT_TRUE(j.get<BigNumber>().Equals(BigNumber(2e6f)));
    // Reading through get has no empty result to return, so bad input throws here where
    // FromSaveValue returns nothing.
    EXPECT_THROW(nlohmann::json::parse(R"("x")").get<BigNumber>(), std::invalid_argument);
    EXPECT_THROW(nlohmann::json::parse(R"({"prefixIndex": 1.5})").get<BigNumber>(), std::invalid_argument);
    EXPECT_THROW(nlohmann::json::parse("1e300").get<BigNumber>(), std::invalid_argument);
}

TEST(BigNumberTest, TextIsFormattedLazilyAndCached)
{
    BigNumber b(1234.0f);
    const std::string& first = b.ToString();
    EXPECT_EQ(&first, &b.ToString()); // the same cached string
    // A compound assignment has to drop the cached text, or the amount would go on showing "1.23K"
    // after becoming 2.234.
    b += 1000.0f;
    EXPECT_EQ(b.ToString(), "2.23K");
}

TEST(BigNumberTest, FixedFormatsRoundHalfAwayFromZero)
{
    // Halves go up here, while == sends them to the even number: 2.5 and 2.4 compare equal but
    // show as "3" and "2".
    EXPECT_EQ(BigNumber(2.5f).ToString(), "3");
    EXPECT_EQ(BigNumber(3.5f).ToString(), "4");
    EXPECT_EQ(BigNumber(2.4999998f).ToString(), "2");
    EXPECT_EQ(BigNumber(999.5f).ToString(), "1000");
    EXPECT_EQ(At(1.125f, 1).ToString(), "1.13K"); // an exact half
    EXPECT_EQ(At(1.375f, 2).ToString(), "1.38M");
    // The rounding must not be done in single precision: 1.005f * 100 would round to exactly 100.5
    // as a float and give "1.01K".
    EXPECT_EQ(At(1.005f, 1).ToString(), "1.00K"); // 1.005f is 1.00499999523...
    // Rounding the text does not raise the power, so the shown number can reach 1000 with the
    // lower suffix.
    EXPECT_EQ(At(999.999f, 1).ToString(), "1000.00K");
    EXPECT_EQ(At(1.0f, 1).ToString(), "1.00K");
    EXPECT_EQ(BigNumber(0.02f).ToString(), "0");
    EXPECT_EQ(BigNumber(12.0f).ToString(), "12");
}

TEST(BigNumberTest, GeneralFormatIsTheShortestRoundTripText)
{
    // The fixed format would cut this to "1.23K" or "1.24K"; the general one keeps the digits
    // needed to read the same float back.
    EXPECT_EQ(BigNumber(1234.5f).GetStartString(), "1.2345K");
    EXPECT_EQ(BigNumber(12.0f).GetStartString(), "12");
    EXPECT_EQ(BigNumber().GetStartString(), "0");
    EXPECT_EQ(BigNumber(0.1f).GetStartString(), "0.1");
}

TEST(BigNumberTest, PrefixIncAndDecUseTheGeneralFormat)
{
    BigNumber b(1234.0f);
    // Only the power moves and the mantissa stays 1.234, so each call changes the amount a
    // thousandfold. The general text lasts until Update formats it afresh.
    b.PrefixInc();
    EXPECT_EQ(b.PrefixIndex(), 2);
    EXPECT_EQ(b.ToString(), "1.234M");
    b.PrefixDec();
    b.PrefixDec();
    EXPECT_EQ(b.PrefixIndex(), 0);
    EXPECT_EQ(b.ToString(), "1.234");
    b.PrefixDec(); // not below 0
    EXPECT_EQ(b.PrefixIndex(), 0);
    b.Update();
    EXPECT_EQ(b.ToString(), "1");
}

TEST(BigNumberTest, AccurateShowsLessThanOne)
{
    BigNumber b(0.5f);
    EXPECT_EQ(b.ToString(), "1");
    // The text was cached as "1" just above, so setting the flag must also make it be formatted
    // again.
    b.SetAccurate();
    EXPECT_TRUE(b.IsAccurate());
    EXPECT_EQ(b.ToString(), "<1");
    // 0.25 would round to "0" without the flag. It affects only amounts between 0 and 1: the sum
    // 1.5 below shows as "2", and zero stays "0".
    const BigNumber c = b * 0.5f; // the flag is copied
    EXPECT_EQ(c.ToString(), "<1");
    const BigNumber d = b + 1.0f;
    EXPECT_EQ(d.ToString(), "2");
    BigNumber z;
    z.SetAccurate();
    EXPECT_EQ(z.ToString(), "0");
}

TEST(BigNumberTest, ToZero)
{
    BigNumber b(5e9f);
    b.ToZero();
    EXPECT_EQ(b.Number(), 0.0f);
    EXPECT_EQ(b.PrefixIndex(), 0);
    EXPECT_EQ(b.Prefix(), "");
    EXPECT_EQ(b.ToString(), "0");
}

TEST(BigNumberTest, NormalizeTo)
{
    const BigNumber k(2000.0f), m(3e6f), one(1.0f);
    // Gives the second amount's mantissa at the first one's power: 3 at power 2 is 3000 at power
    // 1, and the other way round 2 at power 1 is 0.002 at power 2.
    EXPECT_EQ(BigNumber::NormalizeTo(k, m), 3000.0f);
    EXPECT_EQ(BigNumber::NormalizeTo(m, k), 0.002f);
    EXPECT_EQ(BigNumber::NormalizeTo(k, k), 2.0f);
    // 5 * 1000^13 is 5e39, beyond the float range, so this helper may return infinity and sums of
    // far-apart amounts cannot rely on it.
    EXPECT_TRUE(std::isinf(BigNumber::NormalizeTo(one, At(5.0f, 13))));
}

TEST(BigNumberTest, EqualsAndHash)
{
    const BigNumber a(1234.0f), b(1234.0f), c(1235.0f);
    EXPECT_TRUE(a.Equals(b));
    EXPECT_FALSE(a.Equals(c));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_FALSE(BigNumber(2.4f).Equals(BigNumber(2.5f))); // exact, unlike ==
    // The set needs Equals as its comparison: == calls amounts equal that merely round alike, and
    // these may hash differently.
    std::unordered_set<BigNumber, std::hash<BigNumber>,
                       decltype([](const BigNumber& x, const BigNumber& y) { return x.Equals(y); })>
        set;
    set.insert(a);
    set.insert(b);
    set.insert(c);
    EXPECT_EQ(set.size(), 2u);
}

// --- Mended faults: never NaN, never infinity, never a hang -----------------------------------

namespace
{
// Looks at the text as well as the fields, since it is what a player sees. EXPECT rather than
// ASSERT lets one bad amount report every broken rule.
void ExpectFinite(const BigNumber& b)
{
    EXPECT_TRUE(std::isfinite(b.Number())) << b.Number() << " at " << b.PrefixIndex();
    EXPECT_LE(b.PrefixIndex(), BigNumber::MaxPrefixIndex);
    EXPECT_GE(b.PrefixIndex(), 0);
    EXPECT_FALSE(b.ToString().empty());
    EXPECT_EQ(b.ToString().find("inf"), std::string::npos);
    EXPECT_EQ(b.ToString().find("nan"), std::string::npos);
}
} // namespace

TEST(BigNumberTest, SumsOfFarApartPowersAreComputedAtTheLargerPower)
{
    const BigNumber small(1.0f);
    const BigNumber huge = At(5.0f, 20);
    const BigNumber r = small + huge;
    ExpectFinite(r);
    EXPECT_EQ(r.PrefixIndex(), 20);
    // 1 scaled down by 1000^20 is far below the precision of a float near 5, so the larger amount
    // comes back exactly.
    EXPECT_EQ(r.Number(), 5.0f);
    const BigNumber r2 = huge + small;
    EXPECT_EQ(r2.PrefixIndex(), 20);
    EXPECT_EQ(r2.Number(), 5.0f);
    const BigNumber r3 = huge - small;
    EXPECT_TRUE(r3.Equals(huge));
    // 13 powers apart exactly.
    const BigNumber r4 = small + At(7.0f, 13);
    EXPECT_EQ(r4.PrefixIndex(), 13);
    EXPECT_EQ(r4.Number(), 7.0f);
    // Twelve apart: the classic NormalizeTo overflows the float for a large mantissa; the sum is
    // still right.
    const BigNumber r5 = small + At(500.0f, 12);
    ExpectFinite(r5);
    EXPECT_EQ(r5.PrefixIndex(), 12);
    EXPECT_EQ(r5.Number(), 500.0f);
    // A small amount minus a far larger one is negative: the most negative amount.
    const BigNumber r6 = small - huge;
    ExpectFinite(r6);
    EXPECT_EQ(r6.PrefixIndex(), 0);
    // Negative amounts live at power 0 only, where -5e60 does not fit, so the result stops at the
    // lowest float.
    EXPECT_EQ(r6.Number(), -std::numeric_limits<float>::max());
}

TEST(BigNumberTest, NormalisationNeverHangs)
{
    const auto start = std::chrono::steady_clock::now();
    // A negative amount walked down from a very high power.
    BigNumber neg = *BigNumber::FromStored(-1.0f, BigNumber::MaxPrefixIndex, "");
    neg.Update();
    ExpectFinite(neg);
    EXPECT_EQ(neg.Number(), -std::numeric_limits<float>::max());
    EXPECT_EQ(neg.PrefixIndex(), 0);
    // Zero at a very high power, and amounts at very low ones.
    BigNumber zero = *BigNumber::FromStored(0.0f, BigNumber::MaxPrefixIndex, "");
    zero.Update();
    EXPECT_EQ(zero.PrefixIndex(), 0);
    EXPECT_EQ(zero.Number(), 0.0f);
    BigNumber low = *BigNumber::FromStored(5.0f, -BigNumber::MaxPrefixIndex, "");
    low.Update();
    EXPECT_EQ(low.Number(), 0.0f);
    EXPECT_EQ(low.PrefixIndex(), 0);
    BigNumber tiny =
        *BigNumber::FromStored(std::numeric_limits<float>::denorm_min(), BigNumber::MaxPrefixIndex, "");
    tiny.Update();
    ExpectFinite(tiny);
    // The smallest float, about 1.4e-45, takes fifteen steps of 1000 to reach 1, so walking down
    // ends there and not at power 0.
    EXPECT_GE(tiny.Number(), 1.0f);
    // One power below 0: divided once, as designed (step 1 does not run again).
    BigNumber minusOne = *BigNumber::FromStored(5.0f, -1, "");
    minusOne.Update();
    // The constructor would turn 0.005 into zero; reached by dividing 5 once, it is kept.
    EXPECT_EQ(minusOne.Number(), 0.005f);
    EXPECT_EQ(minusOne.PrefixIndex(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(BigNumberTest, OverflowingProductsMoveToAHigherPower)
{
    // The product does not fit a float, so it has to be formed in a wider type before the excess
    // moves into the power.
    const BigNumber r = BigNumber(500.0f) * 1e38f; // 5e40 = 50 x 1000^13
    ExpectFinite(r);
    EXPECT_EQ(r.PrefixIndex(), 13);
    EXPECT_FLOAT_EQ(r.Number(), 50.0f);
    const BigNumber q = BigNumber(500.0f) / 1e-38f;
    ExpectFinite(q);
    EXPECT_EQ(q.PrefixIndex(), 13);
    EXPECT_FLOAT_EQ(q.Number(), 50.0f);
    const BigNumber big = At(999.0f, BigNumber::MaxPrefixIndex - 1);
    const BigNumber sq = big * big;
    ExpectFinite(sq);
    // The powers add up to more than the maximum, so both parts saturate together: top power and
    // largest mantissa.
    EXPECT_EQ(sq.PrefixIndex(), BigNumber::MaxPrefixIndex);
    EXPECT_EQ(sq.Number(), MaxMantissa);
    BigNumber inc = At(5.0f, BigNumber::MaxPrefixIndex);
    inc.PrefixInc();
    EXPECT_EQ(inc.PrefixIndex(), BigNumber::MaxPrefixIndex);
    ExpectFinite(inc * 1000.0f);
}

TEST(BigNumberTest, InfiniteAndUndefinedResults)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const BigNumber a(1234.0f);

    const BigNumber cases[] = {
        a + inf, a - inf,   a * inf,    a / 0.0f,  a * -inf,          BigNumber(inf),
        a + nan, a - nan,   a * nan,    a / nan,   BigNumber() * inf, BigNumber() / 0.0f,
        a / inf, a * 1e300, a * -1e300, a + 1e300, a * -2.0f};
    for (const BigNumber& b : cases)
        ExpectFinite(b);

    // Infinite results saturate; undefined ones leave the amount unchanged.
    EXPECT_EQ((a + inf).Number(), MaxMantissa);
    EXPECT_EQ((a + inf).PrefixIndex(), BigNumber::MaxPrefixIndex);
    EXPECT_EQ((a / 0.0f).PrefixIndex(), BigNumber::MaxPrefixIndex);
    EXPECT_EQ(BigNumber(inf).PrefixIndex(), BigNumber::MaxPrefixIndex);
    EXPECT_EQ((a * -inf).Number(), -std::numeric_limits<float>::max());
    EXPECT_EQ((a - inf).Number(), -std::numeric_limits<float>::max());
    EXPECT_TRUE((a + nan).Equals(a));
    EXPECT_TRUE((a * nan).Equals(a));
    EXPECT_TRUE((a / nan).Equals(a));
    // Zero times infinity and zero divided by zero are NaN in IEEE arithmetic, so they count as
    // undefined and leave the zero as it was.
    EXPECT_TRUE((BigNumber() * inf).Equals(BigNumber()));
    EXPECT_TRUE((BigNumber() / 0.0f).Equals(BigNumber()));
    EXPECT_TRUE((a / inf).Equals(BigNumber()));
    EXPECT_TRUE((a + -inf).Equals(a)); // scaled f at most 0.001: unchanged copy
    // A negative factor gives a negative amount at power 0, as 1K - 2K does.
    EXPECT_EQ((a * -2.0f).Number(), -2468.0f);
    EXPECT_EQ((a * -2.0f).PrefixIndex(), 0);
    // A float argument far above the power's scale still counts (computed in double).
    const BigNumber highPower = At(1.0f, 13);
    // 3e38 is 0.3 at power 13, where 1000^13 is 1e39, so the sum is 1.3.
    EXPECT_FLOAT_EQ((highPower + 3e38f).Number(), 1.3f);
}

TEST(BigNumberTest, RandomOperationsStayFiniteAndNormalised)
{
    // The fixed seed makes a failing run repeatable.
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> mant(0.0f, 1000.0f);
    for (int i = 0; i < 20000; ++i)
    {
        const BigNumber a = At(mant(rng), static_cast<int>(rng() % 40));
        const BigNumber b = At(mant(rng), static_cast<int>(rng() % 40));
        // Shifts the factor by 2^-100 to 2^99, so it ranges from vanishing to about 6e32 and still
        // fits a float.
        const float f = std::ldexp(mant(rng), static_cast<int>(rng() % 200) - 100);
        for (const BigNumber& r : {a + b, a - b, a * b, a + f, a - f, a * f, a / f, b - a})
        {
            ASSERT_TRUE(std::isfinite(r.Number()));
            // The lower bound holds only from power 1 up; at power 0 a result may be a fraction,
            // zero or negative, as a - b or b - a often is.
            if (r.PrefixIndex() >= 1)
            {
                ASSERT_GE(r.Number(), 1.0f);
            }
            ASSERT_LT(r.Number(), 1000.0f);
            ASSERT_GE(r.PrefixIndex(), 0);
        }
    }
}
