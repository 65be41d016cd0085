/*
 * Checks one scripted claim about an object found by its path. Validation looks only at the shape
 * of the JSON and needs no engine, so it can run before the game starts; the check repeats it,
 * then reads the live object and compares. Both answer with an empty string for success and a
 * message otherwise.
 */
#include "app/ScriptExpectations.h"

#include "engine/Engine.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace app
{
namespace
{
// A missing object and a missing component give the same message. On success error is left
// untouched, which the caller relies on.
template <class T> T* Need(engine::GameObject* o, const std::string& path, std::string& error)
{
    T* c = o ? o->GetComponent<T>() : nullptr;
    if (!c) error = "no " + T::StaticType().ShortName + " at " + path;
    return c;
}

// The kinds an expectation may check, each with the type its "is" has.
struct Kind
{
    const char* Name;
    bool (*Fits)(const nlohmann::json&);
    const char* Wanted;
};
// CheckExpectation has its own list and branches for these names, so a kind added only here
// validates and then ends in its "unknown expectation" return.
constexpr Kind KINDS[] = {
    {"active", [](const nlohmann::json& j) { return j.is_boolean(); }, "true or false"},
    {"toggle", [](const nlohmann::json& j) { return j.is_boolean(); }, "true or false"},
    {"slider", [](const nlohmann::json& j) { return j.is_number(); }, "a number"},
    {"text", [](const nlohmann::json& j) { return j.is_string(); }, "a string"},
};
} // namespace

std::string ValidateExpectation(const nlohmann::json& e)
{
    if (!e.is_object() || !e.contains("is")) return "an expectation needs \"is\": " + e.dump();
    const Kind* found = nullptr;
    for (const Kind& kind : KINDS)
    {
        if (!e.contains(kind.Name)) continue;
        if (found) return "an expectation checks one of active, toggle, slider or text: " + e.dump();
        found = &kind;
    }
    if (!found) return "unknown expectation " + e.dump();
    if (!e[found->Name].is_string())
        return std::string("\"") + found->Name + "\" needs an object path: " + e.dump();
    if (!found->Fits(e["is"]))
        return std::string("\"is\" of a ") + found->Name + " expectation is " + found->Wanted + ": " +
               e.dump();
    if (e["is"].is_number() && !std::isfinite(e["is"].get<double>()))
        return "\"is\" is out of range: " + e.dump();
    return "";
}

std::string CheckExpectation(engine::Engine& engine, const nlohmann::json& e)
{
    // Guarantees a string path and an "is" of the right type, so the conversions below cannot
    // throw a type error.
    if (std::string error = ValidateExpectation(e); !error.empty()) return error;
    const nlohmann::json& is = e["is"];
    for (const char* kind : {"active", "toggle", "slider", "text"})
    {
        if (!e.contains(kind)) continue;
        const std::string path = e[kind].get<std::string>();
        engine::GameObject* o = engine.Find(path);
        std::string error;
        nlohmann::json found;
        // A path that finds no object counts as inactive, so "is": false holds for it.
        if (std::string(kind) == "active")
            found = o && o->ActiveInHierarchy();
        else if (std::string(kind) == "toggle")
        {
            if (auto* t = Need<engine::ui::Toggle>(o, path, error)) found = t->IsOn();
        }
        else if (std::string(kind) == "slider")
        {
            if (auto* s = Need<engine::ui::Slider>(o, path, error))
            {
                // A value within the tolerance returns at once: 0.495 passes for 0.5. Otherwise
                // the value is kept for the message.
                if (std::abs(s->Value() - is.get<float>()) <= 0.01f) return "";
                found = s->Value();
            }
        }
        else if (auto* field = o ? o->GetComponent<engine::ui::InputField>() : nullptr)
            found = field->GetText();
        else if (auto* label = Need<engine::ui::Text>(o, path, error))
            found = label->GetText();
        // Must come before the comparison: after a failed lookup found is still null JSON and
        // would be reported as a mismatch.
        if (!error.empty()) return error;
        if (found == is) return "";
        return std::string(kind) + " " + path + " is " + found.dump() + ", expected " + is.dump();
    }
    return "unknown expectation " + e.dump();
}
} // namespace app
