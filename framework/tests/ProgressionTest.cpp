/*
 * Checks the formulas that turn a level or count into a value, and the JSON form they are loaded
 * from. A progression holds a law, a start value, a denominator and a curve, and its GetValue
 * picks the formula by the law. Static overloads give the same results without a curve. The JSON
 * tests cover defaults, writing and reading back, and the refusal of malformed input.
 */
#include "framework/economy/Progression.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

using Tavrin::Gameplay::Base::Progression;
using Type = Progression::ProgressionType;

namespace
{
// Leaves the curve empty, so a test of the Curve law has to fill it in.
Progression Law(Type type, float start, float denominator)
{
    Progression p;
    p.type = type;
    p.startValue = start;
    p.denominator = denominator;
    return p;
}
} // namespace

TEST(ProgressionTest, Defaults)
{
    const Progression p;
    EXPECT_EQ(p.type, Type::Static);
    EXPECT_EQ(p.startValue, 1.0f);
    EXPECT_EQ(p.denominator, 1.0f);
    EXPECT_EQ(p.curve.Length(), 0u);
    // The numbers matter because JSON may give the law as a number: changing the order would
    // change what stored data means.
    EXPECT_EQ(static_cast<int>(Type::Static), 0);
    EXPECT_EQ(static_cast<int>(Type::Arithmetic), 1);
    EXPECT_EQ(static_cast<int>(Type::Geometric), 2);
    EXPECT_EQ(static_cast<int>(Type::Curve), 3);
}

TEST(ProgressionTest, GeometricLaw)
{
    // The value is start * denominator^x, so x = 2 gives 10 * 1.5 * 1.5 = 22.5. Fractions of a
    // step are allowed: 0.5 multiplies by the square root, which is inexact and so compared with a
    // tolerance.
    const Progression p = Law(Type::Geometric, 10.0f, 1.5f);
    EXPECT_EQ(p.GetValue(0.0f), 10.0f);
    EXPECT_EQ(p.GetValue(1.0f), 15.0f);
    EXPECT_EQ(p.GetValue(2.0f), 22.5f);
    EXPECT_FLOAT_EQ(p.GetValue(0.5f), 10.0f * std::sqrt(1.5f));
}

TEST(ProgressionTest, ArithmeticLaw)
{
    // The value is start + denominator * x: 1 + 0.25 * 3 = 1.75, and a negative x counts
    // downwards, 1 - 0.25 * 4 = 0.
    const Progression p = Law(Type::Arithmetic, 1.0f, 0.25f);
    EXPECT_EQ(p.GetValue(3.0f), 1.75f);
    EXPECT_EQ(p.GetValue(0.0f), 1.0f);
    EXPECT_EQ(p.GetValue(-4.0f), 0.0f);
}

TEST(ProgressionTest, StaticLaw)
{
    const Progression p = Law(Type::Static, 7.0f, 3.0f);
    for (float x : {-5.0f, 0.0f, 1.0f, 1000.0f})
        EXPECT_EQ(p.GetValue(x), 7.0f);
}

TEST(ProgressionTest, CurveLawIgnoresStartAndStep)
{
    Progression p = Law(Type::Curve, 100.0f, 5.0f);
    // A line from (0, 0) to (10, 20) gives 10 at x = 5. The start value of 100 and the denominator
    // of 5 play no part in it.
    p.curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 10.0f, 20.0f);
    EXPECT_FLOAT_EQ(p.GetValue(5.0f), 10.0f);
    EXPECT_EQ(p.GetValue(20.0f), 20.0f); // held after the last key
    // The record's formulas without its curve: Curve gives the start value.
    EXPECT_EQ(Progression::GetValue(p, 5.0f), 100.0f);
}

TEST(ProgressionTest, LooseValueFormulas)
{
    EXPECT_EQ(Progression::GetValue(Type::Geometric, 10.0f, 1.5f, 2.0f), 22.5f);
    EXPECT_EQ(Progression::GetValue(Type::Arithmetic, 1.0f, 0.25f, 3.0f), 1.75f);
    EXPECT_EQ(Progression::GetValue(Type::Static, 4.0f, 0.25f, 3.0f), 4.0f);
    // With loose values there is no curve to read, so this law falls back to the start value, just
    // as Static does.
    EXPECT_EQ(Progression::GetValue(Type::Curve, 4.0f, 0.25f, 3.0f), 4.0f);
}

TEST(ProgressionTest, JsonForm)
{
    const auto p = nlohmann::json::parse(R"({"type": "Geometric", "startValue": 10, "denominator": 1.5})")
                       .get<Progression>();
    EXPECT_EQ(p.type, Type::Geometric);
    EXPECT_EQ(p.GetValue(2.0f), 22.5f);

    // 1 stands for Arithmetic, and the missing start value keeps its default: 1 + 0.25 * 3 = 1.75.
    const auto byNumber = nlohmann::json::parse(R"({"type": 1, "denominator": 0.25})").get<Progression>();
    EXPECT_EQ(byNumber.type, Type::Arithmetic);
    EXPECT_EQ(byNumber.startValue, 1.0f); // default
    EXPECT_EQ(byNumber.GetValue(3.0f), 1.75f);

    const auto curve =
        nlohmann::json::parse(
            R"({"type": "Curve", "curve": {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 3}]}})")
            .get<Progression>();
    EXPECT_EQ(curve.type, Type::Curve);
    EXPECT_EQ(curve.curve.Length(), 2u);
    EXPECT_EQ(curve.GetValue(1.0f), 3.0f);

    EXPECT_EQ(nlohmann::json::parse("{}").get<Progression>(), Progression());

    // Writing uses the law's name even though reading also accepts a number, and reading it back
    // gives an equal record, curve included.
    const nlohmann::json j = curve;
    EXPECT_EQ(j["type"], "Curve");
    EXPECT_EQ(j.get<Progression>(), curve);
}

TEST(ProgressionTest, MalformedJsonIsRefused)
{
    // Covers a value that is not an object, an unknown name, numbers beyond either end of the
    // laws, a fraction, text in place of a number, a number too large for a float, and a curve key
    // without its value.
    for (const char* bad :
         {R"([])", R"({"type": "Exponential"})", R"({"type": 4})", R"({"type": -1})", R"({"type": 1.5})",
          R"({"startValue": "1"})", R"({"denominator": 1e40})", R"({"curve": {"keys": [{"time": 0}]}})"})
    {
        // The JSON library's own exceptions do not derive from std::invalid_argument, so a type
        // error it raises has to be turned into this one.
        EXPECT_THROW(nlohmann::json::parse(bad).get<Progression>(), std::invalid_argument) << bad;
    }
}

TEST(ProgressionTest, ABalanceTableCanHoldThem)
{
    // What BalanceMaster will keep: groups of (id, progression) entries, loaded from JSON.
    struct Entry
    {
        std::string id;
        Progression progression;
    };
    const auto j = nlohmann::json::parse(R"([
        {"id": "costmult", "progression": {"type": "Geometric", "startValue": 1, "denominator": 1.1}},
        {"id": "incomemult", "progression": {"type": "Arithmetic", "startValue": 1, "denominator": 0.05}}])");
    std::vector<Entry> entries;
    for (const auto& e : j)
        entries.push_back({e.at("id").get<std::string>(), e.at("progression").get<Progression>()});
    // Values are read from the copy, so the copied records must work by themselves: 1.1 * 1.1 =
    // 1.21 and 1 + 0.05 * 10 = 1.5.
    const std::vector<Entry> copy = entries;
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_FLOAT_EQ(copy[0].progression.GetValue(2.0f), 1.21f);
    EXPECT_FLOAT_EQ(copy[1].progression.GetValue(10.0f), 1.5f);
}
