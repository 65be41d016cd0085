#pragma once
// A curve through keys (time, value, in and out tangents), cubic Hermite between keys and flat past the
// ends. Scene JSON: {"keys": [{"time": 0, "value": 1, "inTangent": 0, "outTangent": 0}, ...]}.
#include <vector>

namespace engine
{
class FieldReader;

struct Keyframe
{
    float Time = 0;
    float Value = 0;
    float InTangent = 0;
    float OutTangent = 0;
    void BindFields(FieldReader& r);
};

class AnimationCurve
{
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    void BindFields(FieldReader& r);
    // 0 for a curve without keys.
    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return _keys; }

private:
    void Sort();
    std::vector<Keyframe> _keys;
};
} // namespace engine
