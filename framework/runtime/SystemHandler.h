#pragma once
// The ordered registry of system objects. When the main scene creates it, it initialises every system
// component of every listed (and switched-on) object in list order, optionally one frame apart, then
// raises OnInitialized. A system whose Initialize throws ends the start-up: it is logged as an error
// naming the system and reported to the engine as a failure, and OnInitialized is never raised.
// It is also the game's service locator: systems are found by type.
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "framework/runtime/ISystem.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class SystemShell
{
public:
    SystemShell() = default;
    explicit SystemShell(engine::GameObject* object);
    engine::GameObject* ObjectHandler() const { return _objectHandler.Get(); }
    const std::string& Name() const { return _name; }
    void BindFields(engine::FieldReader& r);

private:
    std::string _name;
    engine::Ref<engine::GameObject> _objectHandler;
};

class SystemHandler : public engine::Component
{
    ENGINE_TYPE(SystemHandler, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Awake() override;

    // For each entry, its object's first system component (null where the object has none or is gone).
    std::vector<ISystem*> Systems() const;
    int SystemsCount() const;

    template <class T> T* GetSystemOfType()
    {
        if (ISystem* cached = _lastFoundSystem.Get())
            if (auto* t = dynamic_cast<T*>(cached)) return t;
        for (auto& shell : _systems.value_or(std::vector<SystemShell>{}))
            if (engine::GameObject* o = shell.ObjectHandler())
                if (T* t = o->GetComponent<T>())
                {
                    if (auto* s = dynamic_cast<ISystem*>(t)) _lastFoundSystem = engine::Ref<ISystem>(s);
                    return t;
                }
        return nullptr;
    }

    // For callers that cannot go on without the system: fails naming the type.
    template <class T> T& GetRequiredSystemOfType()
    {
        if (T* t = GetSystemOfType<T>()) return *t;
        throw std::runtime_error("No system of type " + TypeName<T>() + " in the system registry");
    }

    template <class T> std::vector<T*> GetSystemsOfType() const
    {
        std::vector<T*> out;
        if (!_systems) return out;
        for (auto& shell : *_systems)
            if (engine::GameObject* o = shell.ObjectHandler())
                for (T* t : o->GetComponents<T>())
                    out.push_back(t);
        return out;
    }

    // Editor maintenance of the list (also handy for building scenes in code and tests).
    void FindSystems();
    void AddSystem(engine::GameObject* object);
    void CheckSystems();
    void SetHasFrameSkip(bool skip) { _hasFrameSkip = skip; }
    bool Initialized() const { return _initialized; }
    // Why the start-up stopped (empty while it has not failed): the system, its type and the error.
    const std::string& Failure() const { return _failure; }

    engine::Event<SystemHandler*> OnInitialized;

private:
    template <class T> static std::string TypeName()
    {
        if constexpr (engine::HasStaticType<T>)
            return T::StaticType().FullName;
        else
            return typeid(T).name();
    }
    engine::Routine InitializeSystems();
    // Logs and reports a system whose Initialize throws; false then.
    bool InitializeOne(engine::GameObject& object, ISystem& system);

    bool _hasFrameSkip = false;
    std::optional<std::vector<SystemShell>> _systems;
    int _lastSystemsCount = 0;
    std::vector<SystemShell> _awakeInitSystems;
    engine::Ref<ISystem> _lastFoundSystem;
    bool _initialized = false;
    std::string _failure;
};
