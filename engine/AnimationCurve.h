#pragma once
// engine::AnimationCurve: a function of one float given by keys, as designers draw them for
// balance laws, camera zoom curves and scene scripts.
//
// Between two neighbouring keys a and b the curve is the cubic Hermite spline through
// (a.time, a.value) and (b.time, b.value) with slopes a.outTangent and b.inTangent (value per
// unit of time). An infinite tangent on either side makes that segment a step: it holds
// a.value until b.time. Outside the keys the end values are held: before the first key the
// curve is the first key's value, after the last the last key's. An empty curve is 0
// everywhere, a curve of one key that key's value; a NaN time gives NaN.
//
// JSON (data assets):
//   {"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 2}, ...]}
// "time" and "value" are required numbers; the tangents default to 0 and may also be the
// strings "Infinity" or "-Infinity" (step). Keys are sorted by time on load (stable).

#include <nlohmann/json_fwd.hpp>

#include <vector>

namespace engine
{

struct Keyframe
{
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve
{
public:
    AnimationCurve() = default;
    // The keys are sorted by time (stable for equal times).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1), held beyond.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // The same value everywhere between t0 and t1 (and beyond).
    static AnimationCurve Constant(float t0, float t1, float value);
    // Smooth from (t0, v0) to (t1, v1) with flat ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return _keys; }
    std::size_t Length() const { return _keys.size(); }
    // Inserts a key in time order; returns its index.
    std::size_t AddKey(const Keyframe& key);

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    std::vector<Keyframe> _keys;
};

// nlohmann json: from_json throws std::invalid_argument naming the faulty key or field.
void from_json(const nlohmann::json& j, Keyframe& key);
void to_json(nlohmann::json& j, const Keyframe& key);
void from_json(const nlohmann::json& j, AnimationCurve& curve);
void to_json(nlohmann::json& j, const AnimationCurve& curve);

} // namespace engine
