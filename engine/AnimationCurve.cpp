#include "engine/AnimationCurve.h"

#include "engine/storage/Value.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace engine
{

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys))
{
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1)
{
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v1, 0, 0}});
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe{t0, v0, 0, slope}, Keyframe{t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value)
{
    return AnimationCurve({Keyframe{t0, value, 0, 0}, Keyframe{t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1)
{
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v1, 0, 0}});
    return AnimationCurve({Keyframe{t0, v0, 0, 0}, Keyframe{t1, v1, 0, 0}});
}

std::size_t AnimationCurve::AddKey(const Keyframe& key)
{
    const auto it = std::upper_bound(_keys.begin(), _keys.end(), key.time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
    const auto index = static_cast<std::size_t>(it - _keys.begin());
    _keys.insert(it, key);
    return index;
}

float AnimationCurve::Evaluate(float time) const
{
    if (_keys.empty()) return 0.0f;
    if (std::isnan(time)) return std::numeric_limits<float>::quiet_NaN();
    if (_keys.size() == 1 || time <= _keys.front().time) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;

    // First key strictly after time; the segment is [it - 1, it].
    const auto it = std::upper_bound(_keys.begin(), _keys.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(it - 1);
    const Keyframe& b = *it;
    const float dt = b.time - a.time;
    if (!(dt > 0.0f)) return b.value;
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;

    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

namespace
{
float Number(const nlohmann::json& j, const char* field, std::size_t index, bool required, bool allowInfinity)
{
    const std::string where = "AnimationCurve: key " + std::to_string(index) + " ";
    const auto it = j.find(field);
    if (it == j.end() || it->is_null())
    {
        if (required) throw std::invalid_argument(where + "has no \"" + field + "\"");
        return 0.0f;
    }
    if (it->is_number())
    {
        const auto f = DoubleToFloat(it->get<double>());
        if (!f) throw std::invalid_argument(where + "\"" + field + "\" is out of the float range");
        return *f;
    }
    if (allowInfinity && it->is_string())
    {
        const auto& s = it->get_ref<const std::string&>();
        if (s == "Infinity") return std::numeric_limits<float>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
    }
    throw std::invalid_argument(where + "\"" + field + "\" is not a number");
}

Keyframe KeyFrom(const nlohmann::json& j, std::size_t index)
{
    if (!j.is_object())
        throw std::invalid_argument("AnimationCurve: key " + std::to_string(index) + " is not an object");
    return Keyframe{Number(j, "time", index, true, false), Number(j, "value", index, true, false),
                    Number(j, "inTangent", index, false, true), Number(j, "outTangent", index, false, true)};
}

nlohmann::json TangentJson(float t)
{
    if (std::isinf(t)) return t > 0 ? "Infinity" : "-Infinity";
    return t;
}
} // namespace

void from_json(const nlohmann::json& j, Keyframe& key)
{
    key = KeyFrom(j, 0);
}

void to_json(nlohmann::json& j, const Keyframe& key)
{
    j = nlohmann::json{{"time", key.time},
                       {"value", key.value},
                       {"inTangent", TangentJson(key.inTangent)},
                       {"outTangent", TangentJson(key.outTangent)}};
}

void from_json(const nlohmann::json& j, AnimationCurve& curve)
{
    if (!j.is_object()) throw std::invalid_argument("AnimationCurve: expected an object with \"keys\"");
    std::vector<Keyframe> keys;
    const auto it = j.find("keys");
    if (it != j.end() && !it->is_null())
    {
        if (!it->is_array()) throw std::invalid_argument("AnimationCurve: \"keys\" is not an array");
        keys.reserve(it->size());
        for (std::size_t i = 0; i < it->size(); ++i)
            keys.push_back(KeyFrom((*it)[i], i));
    }
    curve = AnimationCurve(std::move(keys));
}

void to_json(nlohmann::json& j, const AnimationCurve& curve)
{
    nlohmann::json keys = nlohmann::json::array();
    for (const Keyframe& k : curve.Keys())
        keys.push_back(k);
    j = nlohmann::json{{"keys", std::move(keys)}};
}

} // namespace engine
