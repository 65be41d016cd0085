/*
 * Evaluates a value law at an argument and converts the law to and from JSON. The member GetValue
 * answers Curve from the record's own curve and passes the other laws to the overload on loose
 * values, which the record overload uses too. Reading fills a local record and moves it into the
 * target last, so a throw on a bad field leaves the target as it was. Writing and name lookup
 * share one table of names, so a written type reads back as itself.
 */
#include "framework/economy/Progression.h"

#include "engine/storage/Value.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace Tavrin::Gameplay::Base
{

float Progression::GetValue(ProgressionType type, float startValue, float denominator, float x)
{
    switch (type)
    {
    // With startValue 10, denominator 1.5 and x 2 the power is 2.25 and the result 22.5.
    case ProgressionType::Geometric:
        // In float like the engine's power function: the power in double, narrowed once.
        return startValue *
               static_cast<float>(std::pow(static_cast<double>(denominator), static_cast<double>(x)));
    case ProgressionType::Arithmetic:
        return startValue + denominator * x;
    case ProgressionType::Static:
    case ProgressionType::Curve:
        return startValue;
    }
    // Reached only when a cast put a number outside the enumerators into type; it then acts as
    // Static.
    return startValue;
}

float Progression::GetValue(const Progression& progression, float x)
{
    return GetValue(progression.type, progression.startValue, progression.denominator, x);
}

float Progression::GetValue(float x) const
{
    // Handled before delegating, because the overload below receives no curve and would return
    // startValue.
    if (type == ProgressionType::Curve) return curve.Evaluate(x);
    return GetValue(type, startValue, denominator, x);
}

const char* Progression::TypeName(ProgressionType type)
{
    switch (type)
    {
    case ProgressionType::Static:
        return "Static";
    case ProgressionType::Arithmetic:
        return "Arithmetic";
    case ProgressionType::Geometric:
        return "Geometric";
    case ProgressionType::Curve:
        return "Curve";
    }
    return "?";
}

std::optional<Progression::ProgressionType> Progression::TypeFromName(std::string_view name)
{
    // The bound is the highest enumerator, so a new law must raise it here and in the range check
    // of from_json. The match is case-sensitive: "static" gives nullopt.
    for (int i = 0; i <= 3; ++i)
    {
        const auto t = static_cast<ProgressionType>(i);
        if (name == TypeName(t)) return t;
    }
    return std::nullopt;
}

namespace
{
float FloatField(const nlohmann::json& j, const char* field, float fallback)
{
    const auto it = j.find(field);
    if (it == j.end() || it->is_null()) return fallback;
    if (!it->is_number())
        throw std::invalid_argument(std::string("Progression: \"") + field + "\" is not a number");
    const auto f = engine::DoubleToFloat(it->get<double>());
    if (!f)
        throw std::invalid_argument(std::string("Progression: \"") + field + "\" is out of the float range");
    return *f;
}
} // namespace

void from_json(const nlohmann::json& j, Progression& p)
{
    if (!j.is_object()) throw std::invalid_argument("Progression: expected an object");
    // Absent fields take the defaults of a fresh record, not the values p held before the call.
    Progression out;
    if (const auto it = j.find("type"); it != j.end() && !it->is_null())
    {
        if (it->is_string())
        {
            const auto t = Progression::TypeFromName(it->get_ref<const std::string&>());
            if (!t)
                throw std::invalid_argument("Progression: unknown type \"" + it->get<std::string>() + "\"");
            out.type = *t;
        }
        else if (it->is_number_integer())
        {
            // Read as 64 bits so the range check sees the whole number: 4294967296 cut to 32 bits
            // would be 0 and pass as Static.
            const auto n = it->get<std::int64_t>();
            if (n < 0 || n > 3)
                throw std::invalid_argument("Progression: type " + std::to_string(n) + " is not 0 to 3");
            out.type = static_cast<Progression::ProgressionType>(n);
        }
        else
            throw std::invalid_argument("Progression: \"type\" is neither a name nor a number");
    }
    if (const auto it = j.find("curve"); it != j.end() && !it->is_null())
    {
        try
        {
            out.curve = it->get<engine::AnimationCurve>();
        }
        catch (const std::invalid_argument& e)
        {
            throw std::invalid_argument(std::string("Progression: \"curve\": ") + e.what());
        }
    }
    out.startValue = FloatField(j, "startValue", out.startValue);
    out.denominator = FloatField(j, "denominator", out.denominator);
    p = std::move(out);
}

void to_json(nlohmann::json& j, const Progression& p)
{
    j = nlohmann::json{{"type", Progression::TypeName(p.type)},
                       {"curve", p.curve},
                       {"startValue", p.startValue},
                       {"denominator", p.denominator}};
}

} // namespace Tavrin::Gameplay::Base
