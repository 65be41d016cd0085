/*
 * Evaluates curves through timed keys. The constructor and BindFields both sort the keys by time,
 * and Evaluate relies on that order for its end checks and its binary search.
 */
#include "engine/AnimationCurve.h"

#include "engine/Fields.h"

#include <algorithm>

namespace engine
{
void Keyframe::BindFields(FieldReader& r)
{
    r.Field("time", Time);
    r.Field("value", Value);
    r.Field("inTangent", InTangent);
    r.Field("outTangent", OutTangent);
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys))
{
    Sort();
}

void AnimationCurve::BindFields(FieldReader& r)
{
    r.Field("keys", _keys);
    Sort();
}

void AnimationCurve::Sort()
{
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.Time < b.Time; });
}

float AnimationCurve::Evaluate(float time) const
{
    if (_keys.empty()) return 0;
    if (time <= _keys.front().Time) return _keys.front().Value;
    if (time >= _keys.back().Time) return _keys.back().Value;
    auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.Time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.Time - a.Time;
    if (span <= 0) return b.Value;
    const float t = (time - a.Time) / span;
    const float t2 = t * t, t3 = t2 * t;
    // Tangents are slopes per unit of time, so the span scales them. With zero tangents and keys
    // of value 1 at time 0 and 3 at time 2, time 1 gives t = 0.5 and 0.5 * 1 + 0.5 * 3 = 2.
    return (2 * t3 - 3 * t2 + 1) * a.Value + (t3 - 2 * t2 + t) * span * a.OutTangent +
           (-2 * t3 + 3 * t2) * b.Value + (t3 - t2) * span * b.InTangent;
}
} // namespace engine
