#pragma once
// Tavrin::Gameplay::Base::Progression: a value law evaluated at an argument, as the
// balance table (BalanceMaster, by id) and other data (army, building and rebellion prices)
// hold them.
//
// JSON form (field names as the game writes them, all optional):
//   {"type": "Geometric", "startValue": 10, "denominator": 1.5, "curve": {"keys": [...]}}
// "type" is the name (Static, Arithmetic, Geometric, Curve) or its number (0 to 3); defaults:
// Static, startValue 1, denominator 1, an empty curve. from_json throws std::invalid_argument
// naming the faulty field.

#include "engine/AnimationCurve.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

namespace Tavrin::Gameplay::Base
{

struct Progression
{
    enum class ProgressionType : int
    {
        Static = 0,
        Arithmetic = 1,
        Geometric = 2,
        Curve = 3
    };

    ProgressionType type = ProgressionType::Static;
    engine::AnimationCurve curve;
    float startValue = 1.0f;
    // The step of an arithmetic law, the ratio of a geometric one.
    float denominator = 1.0f;

    // Curve: the curve at x; Geometric: startValue * denominator^x; Arithmetic:
    // startValue + denominator * x; Static: startValue.
    float GetValue(float x) const;
    // The same formulas from loose values; Curve and Static give startValue.
    static float GetValue(ProgressionType type, float startValue, float denominator, float x);
    // The record's formulas without its curve; Curve gives startValue.
    static float GetValue(const Progression& progression, float x);

    static const char* TypeName(ProgressionType type);
    static std::optional<ProgressionType> TypeFromName(std::string_view name);

    friend bool operator==(const Progression&, const Progression&) = default;
};

void from_json(const nlohmann::json& j, Progression& p);
void to_json(nlohmann::json& j, const Progression& p);

} // namespace Tavrin::Gameplay::Base
