#pragma once
// An event without arguments that scene data can wire. Besides the listeners code subscribes, it holds
// calls read from the scene, each naming a target object, optionally one of its components by type,
// and what to do with it:
//
//   "onChange": {"calls": [
//       {"target": {"ref": "menu"}, "call": "SetActive", "argument": false},
//       {"target": {"ref": "hud"}, "component": "Tavrin.UI.TopPanel", "call": "SetEnabled", "argument":
//       true}]}
//
// Objects take "SetActive" (a bool) and "Destroy"; components take "SetEnabled" (a bool) and the actions
// their type (or a base) registers with RegisterAction. Unknown calls are refused when the scene loads.
// Raise runs the subscribed listeners first, then the calls in order.
#include "engine/Event.h"
#include "engine/Object.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine
{
class FieldReader;
struct TypeInfo;

class SceneEvent : public Event<>
{
public:
    struct Call
    {
        Ref<GameObject> Target;
        std::string ComponentType; // empty: the call is on the object itself
        std::string Method;
        nlohmann::json Argument;
        void BindFields(FieldReader& r);
    };
    using Action = std::function<void(Component&, const nlohmann::json& argument)>;

    // Typically from a static initialiser beside the component's type record.
    static bool RegisterAction(const TypeInfo& type, const std::string& name, Action action);

    void BindFields(FieldReader& r);
    void Raise() const;

    std::vector<Call> Calls;
};
} // namespace engine
