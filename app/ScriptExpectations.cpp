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
template <class T> T* Need(engine::GameObject* o, const std::string& path, std::string& error)
{
    T* c = o ? o->GetComponent<T>() : nullptr;
    if (!c) error = "no " + T::StaticType().ShortName + " at " + path;
    return c;
}
} // namespace

std::string CheckExpectation(engine::Engine& engine, const nlohmann::json& e)
{
    if (!e.is_object() || !e.contains("is")) return "an expectation needs \"is\": " + e.dump();
    const nlohmann::json& is = e["is"];
    for (const char* kind : {"active", "toggle", "slider", "text"})
    {
        if (!e.contains(kind)) continue;
        const std::string path = e[kind].get<std::string>();
        engine::GameObject* o = engine.Find(path);
        std::string error;
        nlohmann::json found;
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
                if (std::abs(s->Value() - is.get<float>()) <= 0.01f) return "";
                found = s->Value();
            }
        }
        else if (auto* field = o ? o->GetComponent<engine::ui::InputField>() : nullptr)
            found = field->GetText();
        else if (auto* label = Need<engine::ui::Text>(o, path, error))
            found = label->GetText();
        if (!error.empty()) return error;
        if (found == is) return "";
        return std::string(kind) + " " + path + " is " + found.dump() + ", expected " + is.dump();
    }
    return "unknown expectation " + e.dump();
}
} // namespace app
