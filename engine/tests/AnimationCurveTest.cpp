/*
 * Checks keyframe curves by their results: values on, between and beyond the keys, key order, and
 * the JSON form. Each test builds a curve from keys, from a factory such as EaseInOut or from JSON
 * text, then compares Evaluate with values worked out by hand. Keyframe literals run time, value,
 * in tangent, out tangent, and a segment joins the left key's out tangent to the right key's in
 * tangent.
 */
#include "engine/AnimationCurve.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

using engine::AnimationCurve;
using engine::Keyframe;

TEST(AnimationCurveTest, EmptyAndSingleKey)
{
    EXPECT_EQ(AnimationCurve().Evaluate(0.0f), 0.0f);
    EXPECT_EQ(AnimationCurve().Evaluate(123.0f), 0.0f);
    // A single key has no segment, so its tangents 3 and -4 must not tilt the result at any time.
    const AnimationCurve one({Keyframe{2.0f, 5.0f, 3.0f, -4.0f}});
    EXPECT_EQ(one.Evaluate(-10.0f), 5.0f);
    EXPECT_EQ(one.Evaluate(2.0f), 5.0f);
    EXPECT_EQ(one.Evaluate(10.0f), 5.0f);
}

TEST(AnimationCurveTest, EndValuesAreHeldOutsideTheKeys)
{
    const AnimationCurve c({Keyframe{0.0f, 1.0f, 0.0f, 10.0f}, Keyframe{1.0f, 3.0f, 10.0f, 0.0f}});
    EXPECT_EQ(c.Evaluate(-5.0f), 1.0f);
    EXPECT_EQ(c.Evaluate(0.0f), 1.0f);
    EXPECT_EQ(c.Evaluate(1.0f), 3.0f);
    EXPECT_EQ(c.Evaluate(7.0f), 3.0f);
    EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::infinity()), 3.0f);
    EXPECT_EQ(c.Evaluate(-std::numeric_limits<float>::infinity()), 1.0f);
    // NaN comes back as NaN and is not held to either end value.
    EXPECT_TRUE(std::isnan(c.Evaluate(std::nanf(""))));
}

TEST(AnimationCurveTest, HermiteBetweenKeys)
{
    // Flat tangents: the smoothstep 3s^2 - 2s^3.
    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    // At s = 0.25 this is 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);
    // Tangents equal to the slope: a straight line, on a segment longer than 1.
    const AnimationCurve line = AnimationCurve::Linear(10.0f, 2.0f, 14.0f, 10.0f);
    // Steps of 0.25 are exact in binary, so t lands on 14 and the last key is tested too.
    for (float t = 10.0f; t <= 14.0f; t += 0.25f)
        EXPECT_NEAR(line.Evaluate(t), 2.0f + 2.0f * (t - 10.0f), 1e-5f);
    // Out tangent 2 and in tangent 0 on [0, 2] from 0 to 0: h10 * dt * 2 at s = 0.5 is 0.125*2*2.
    const AnimationCurve bump({Keyframe{0.0f, 0.0f, 0.0f, 2.0f}, Keyframe{2.0f, 0.0f, 0.0f, 0.0f}});
    EXPECT_FLOAT_EQ(bump.Evaluate(1.0f), 0.5f);
    // Three keys: each segment uses its own pair.
    const AnimationCurve three({Keyframe{0, 0, 0, 1}, Keyframe{1, 1, 1, -1}, Keyframe{2, 0, -1, 0}});
    EXPECT_FLOAT_EQ(three.Evaluate(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(three.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(three.Evaluate(1.5f), 0.5f); // 0.5 * 1 + 0.125 * -1 + 0 - 0.125 * -1
}

TEST(AnimationCurveTest, InfiniteTangentIsAStep)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The infinite out tangent holds the left value right up to the next key: 0.999 still gives 1,
    // and 1.0 gives 5.
    const AnimationCurve step({Keyframe{0.0f, 1.0f, 0.0f, inf}, Keyframe{1.0f, 5.0f, 0.0f, 0.0f}});
    EXPECT_EQ(step.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(step.Evaluate(0.999f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurveTest, KeysAreSortedByTime)
{
    AnimationCurve c({Keyframe{2, 20, 0, 0}, Keyframe{0, 0, 0, 0}, Keyframe{1, 10, 0, 0}});
    ASSERT_EQ(c.Length(), 3u);
    EXPECT_EQ(c.Keys()[0].time, 0.0f);
    EXPECT_EQ(c.Keys()[2].time, 2.0f);
    EXPECT_EQ(c.Evaluate(1.0f), 10.0f);
    // AddKey returns the index where the key lands: 1.5 goes after 0 and 1, so 2; then -1 goes to
    // the front.
    EXPECT_EQ(c.AddKey(Keyframe{1.5f, 15, 0, 0}), 2u);
    EXPECT_EQ(c.AddKey(Keyframe{-1.0f, -10, 0, 0}), 0u);
    EXPECT_EQ(c.Evaluate(1.5f), 15.0f);
    EXPECT_EQ(c.Evaluate(-3.0f), -10.0f);
}

TEST(AnimationCurveTest, LoadsFromJson)
{
    const auto j = nlohmann::json::parse(R"({"keys":[
        {"time": 1, "value": 3, "inTangent": 2, "outTangent": 0},
        {"time": 0, "value": 1, "outTangent": 2},
        {"time": 2, "value": 3, "inTangent": "Infinity", "outTangent": "-Infinity"}]})");
    const auto c = j.get<AnimationCurve>();
    ASSERT_EQ(c.Length(), 3u);
    // The key at time 0 is listed second in the text, and its absent inTangent reads as 0.
    EXPECT_EQ(c.Keys()[0], (Keyframe{0, 1, 0, 2}));
    EXPECT_EQ(c.Keys()[1], (Keyframe{1, 3, 2, 0}));
    EXPECT_TRUE(std::isinf(c.Keys()[2].inTangent));
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 2.0f);
    EXPECT_EQ(c.Evaluate(1.5f), 3.0f); // step into the last key

    const nlohmann::json back = c;
    // JSON has no number for infinity, so infinite tangents travel as strings and must survive the
    // round trip.
    EXPECT_EQ(back.get<AnimationCurve>(), c);
    EXPECT_EQ(back["keys"][2]["outTangent"], "-Infinity");
    EXPECT_EQ(nlohmann::json::parse(R"({})").get<AnimationCurve>().Length(), 0u);
    EXPECT_EQ(nlohmann::json::parse(R"({"keys":[]})").get<AnimationCurve>().Evaluate(3.0f), 0.0f);
}

TEST(AnimationCurveTest, MalformedJsonNamesTheFault)
{
    // Wrong shapes, missing fields, wrong types and a number too large for a float (1e60) all have
    // to be refused.
    for (const char* bad :
         {R"([])", R"({"keys": 3})", R"({"keys":[{"value":1}]})", R"({"keys":[{"time":0}]})",
          R"({"keys":[{"time":"a","value":1}]})", R"({"keys":[{"time":0,"value":1,"inTangent":"x"}]})",
          R"({"keys":[{"time":0,"value":1e60}]})", R"({"keys":[7]})"})
    {
        // The JSON library's own exceptions are not std::invalid_argument, so one that leaked out
        // would escape this catch and fail the test.
        try
        {
            (void)nlohmann::json::parse(bad).get<AnimationCurve>();
            ADD_FAILURE() << bad;
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_NE(std::string(e.what()).find("AnimationCurve"), std::string::npos) << e.what();
        }
    }
}
