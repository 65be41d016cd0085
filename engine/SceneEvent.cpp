/*
 * Runs the calls that scene data attaches to an event. BindFields reads each call and rejects
 * unknown ones while loading; Raise first notifies the event's own listeners, then carries out the
 * calls in order. Component actions come from one static map filled by RegisterAction, so an
 * action must be registered before data that names it is read.
 */
#include "engine/SceneEvent.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/TypeInfo.h"

#include <map>
#include <utility>

namespace engine
{
namespace
{
std::map<std::pair<const TypeInfo*, std::string>, SceneEvent::Action>& Actions()
{
    // A function-local static is created on first use, so RegisterAction also works from static
    // initialisers in other files.
    static std::map<std::pair<const TypeInfo*, std::string>, SceneEvent::Action> actions;
    return actions;
}

const SceneEvent::Action* FindAction(const TypeInfo& type, const std::string& name)
{
    // Walks from the type up through its bases, so an action registered for a base serves derived
    // types, and the most derived one wins.
    for (const TypeInfo* t = &type; t; t = t->Base)
        if (auto it = Actions().find({t, name}); it != Actions().end()) return &it->second;
    return nullptr;
}

std::string Describe(const SceneEvent::Call& call)
{
    return "'" + call.Method + "'" + (call.ComponentType.empty() ? "" : " on " + call.ComponentType);
}
} // namespace

bool SceneEvent::RegisterAction(const TypeInfo& type, const std::string& name, Action action)
{
    // Registering the same type and name again replaces the earlier action.
    Actions()[{&type, name}] = std::move(action);
    return true;
}

void SceneEvent::Call::BindFields(FieldReader& r)
{
    r.Field("target", Target);
    r.Field("component", ComponentType);
    r.Field("call", Method);
    r.Field("argument", Argument);
    // Raise reads these arguments with get<bool>, which throws on other JSON types, so they are
    // refused here.
    const bool needsBool = Method == "SetActive" || Method == "SetEnabled";
    if (needsBool && !Argument.is_boolean())
        throw FieldError("the call " + Describe(*this) + " needs a true or false argument");
    if (ComponentType.empty())
    {
        if (Method != "SetActive" && Method != "Destroy")
            throw FieldError("an object has no call '" + Method + "' (SetActive or Destroy)");
        return;
    }
    const TypeInfo* type = TypeRegistry::Find(ComponentType);
    if (!type) throw FieldError("no component type " + ComponentType + " for the call '" + Method + "'");
    // SetEnabled needs no registration, as Raise handles it for every component type.
    if (Method != "SetEnabled" && !FindAction(*type, Method))
        throw FieldError(ComponentType + " has no call '" + Method + "'");
}

void SceneEvent::BindFields(FieldReader& r)
{
    r.Field("calls", Calls);
}

void SceneEvent::Raise() const
{
    Event<>::Raise();
    for (const Call& call : Calls)
    {
        GameObject* target = call.Target.Get();
        if (!target)
        {
            Log::Warning("Skipping the scene call " + Describe(call) + ": its target is gone");
            continue;
        }
        if (call.ComponentType.empty())
        {
            // The other case is Destroy, since BindFields admits just these two for an object.
            if (call.Method == "SetActive")
                target->SetActive(call.Argument.get<bool>());
            else
                Engine::Current().Destroy(target);
            continue;
        }
        const TypeInfo* type = TypeRegistry::Find(call.ComponentType);
        Component* component = nullptr;
        for (auto& c : target->Components())
            if (c && type && c->Type().IsA(*type))
            {
                component = c.get();
                break;
            }
        if (!component)
        {
            Log::Warning("Skipping the scene call " + Describe(call) + ": " + target->Name() +
                         " has no such component");
            continue;
        }
        // The lookup starts at the component's own type, not the named one: if the data names Door
        // and the match is a derived SlidingDoor, an action registered for SlidingDoor takes
        // precedence.
        if (call.Method == "SetEnabled")
            component->SetEnabled(call.Argument.get<bool>());
        else if (const Action* action = FindAction(component->Type(), call.Method))
            (*action)(*component, call.Argument);
    }
}
} // namespace engine
