#pragma once
// The host of the game's logic components, and the registry-wide lookups over all hosts.
#include "framework/runtime/Entity.h"
#include "framework/runtime/SystemHandler.h"

#include <vector>

class EntitySystem;

// Marker of every component of an entity-system host.
class IEntityComponent : public virtual engine::Reflected
{
};
class IEntityComponentInit : public virtual IEntityComponent
{
public:
    virtual void Initialize(EntitySystem* entitySystem) = 0;
};
class IEntityComponentUpdate : public virtual IEntityComponent
{
public:
    virtual void Update(float delta, EntitySystem* entitySystem) = 0;
};
class IEntityComponentDisable : public virtual IEntityComponent
{
public:
    virtual void Disable() = 0;
};
class IEntityComponentDestroy : public virtual IEntityComponent
{
public:
    virtual void Destroy() = 0;
};

class EntitySystem : public EntityOf<IEntityComponent>
{
    ENGINE_TYPE(EntitySystem, Entity)
public:
    void BindFields(engine::FieldReader& r) override;
    void Initialize(SystemHandler* systemHandler) override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool AllowDuplication() const override { return allowDuplication; }
    bool AllowInheritance() const override { return allowInheritance; }
    SystemHandler* Systems() const { return _systems.Get(); }

    // A local miss returns null, or with checkGlobalSystems asks the other entity systems and fails
    // with "No such component {0} even at GLOBAL SYSTEMS!" when none has it.
    template <class T> T* GetEntityComponent(bool checkGlobalSystems = false) const
    {
        if (T* t = FindLocal<T>()) return t;
        if (!checkGlobalSystems) return nullptr;
        if (T* t = FromOtherSystems<T>()) return t;
        throw std::runtime_error(
            engine::Format("No such component {0} even at GLOBAL SYSTEMS!", FullNameOf<T>()));
    }

    template <class T> bool TryGetEntityComponent(T*& component, bool checkGlobalSystems = false) const
    {
        component = FindLocal<T>();
        if (!component && checkGlobalSystems) component = FromOtherSystems<T>();
        return component != nullptr;
    }

    bool allowDuplication = false;
    bool allowInheritance = true;

private:
    template <class T> T* FromOtherSystems() const
    {
        SystemHandler* handler = _systems.Get();
        if (!handler) return nullptr;
        for (EntitySystem* other : handler->GetSystemsOfType<EntitySystem>())
            if (other != this)
                if (T* t = other->GetEntityComponent<T>(false)) return t;
        return nullptr;
    }

    engine::Ref<SystemHandler> _systems;
    std::vector<IEntityComponentUpdate*> _updateComponents;
};

// Registry-wide lookups.
struct SystemHandlerExtension
{
    // Every host of any kind, in registry order, each contributing its components that are a T.
    template <class T> static std::vector<T*> GetEntitiesOfType(SystemHandler& handler)
    {
        std::vector<T*> out;
        for (Entity* host : handler.GetSystemsOfType<Entity>())
            for (T* t : host->GetEntitiesOfType<T>())
                out.push_back(t);
        return out;
    }

    // Entity-system hosts only; null when none has T.
    template <class T> static T* GetEntitySystemComponent(SystemHandler& handler)
    {
        T* found = nullptr;
        TryGetEntitySystemComponent<T>(handler, found);
        return found;
    }

    template <class T> static bool TryGetEntitySystemComponent(SystemHandler& handler, T*& component)
    {
        component = nullptr;
        for (EntitySystem* host : handler.GetSystemsOfType<EntitySystem>())
            if (host->TryGetEntityComponent<T>(component, true)) return true;
        component = nullptr;
        return false;
    }
};
