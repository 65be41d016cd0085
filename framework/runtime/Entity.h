#pragma once
// Component hosts. A host is a scene system that owns a scene-set list of plain logic components,
// registers them by exact type (optionally also under their base classes), initialises them in list
// order and drives the updating ones. `Entity` is the abstract host; `EntityOf<W>` the generic host
// for a component contract W (the entity system, the planet host and the camera rig build on it).
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "framework/runtime/ISystem.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

class Entity : public engine::Component, public ISystem
{
    ENGINE_TYPE(Entity, engine::Component)
public:
    virtual void AddEntityComponent(const engine::TypeInfo& compType) = 0;
    virtual bool HasEntityComponent(const engine::TypeInfo& t) const = 0;
    // Every listed component as its reflected base, in list order.
    virtual std::vector<engine::Reflected*> ComponentObjects() const = 0;
    virtual bool AllowDuplication() const = 0;
    virtual bool AllowInheritance() const = 0;

    // Every listed component that is a T (class or interface), in list order; the same before and
    // after registration.
    template <class T> std::vector<T*> GetEntitiesOfType() const
    {
        std::vector<T*> out;
        for (engine::Reflected* r : ComponentObjects())
            if (T* t = dynamic_cast<T*>(r)) out.push_back(t);
        return out;
    }
};

template <class W> class EntityOf : public Entity
{
public:
    bool Init() const { return _init; }
    const std::vector<std::unique_ptr<W>>& Components() const { return _componentsList; }

    std::vector<engine::Reflected*> ComponentObjects() const override
    {
        std::vector<engine::Reflected*> out;
        out.reserve(_componentsList.size());
        for (auto& c : _componentsList)
            out.push_back(c.get());
        return out;
    }

    bool HasEntityComponent(const engine::TypeInfo& t) const override
    {
        if (!_init || AllowDuplication())
        {
            for (auto& c : _componentsList)
                if (&c->Type() == &t) return true;
            return false;
        }
        return _componentsDictionary.count(&t) > 0;
    }

    void AddEntityComponent(const engine::TypeInfo& compType) override
    {
        if (!compType.Factory) throw std::runtime_error("Cannot create component " + compType.FullName);
        std::unique_ptr<engine::Reflected> made = compType.Factory();
        W* w = dynamic_cast<W*>(made.get());
        if (!w)
            throw std::runtime_error("Type " + compType.FullName + " is not a component of " +
                                     Owner().Name());
        made.release();
        AddOwned(std::unique_ptr<W>(w));
    }

    template <class T> T* AddEntityComponent(std::unique_ptr<T> component)
    {
        T* raw = component.get();
        AddOwned(std::unique_ptr<W>(std::move(component)));
        return raw;
    }

    template <class T> void RemoveEntityComponet(T* component)
    {
        auto it = std::find_if(_componentsList.begin(), _componentsList.end(),
                               [&](auto& u) { return u.get() == component; });
        if (it == _componentsList.end()) return;
        // every key that still points at it goes, base classes included: a left-over key would dangle
        if (_init && !AllowDuplication())
            std::erase_if(_componentsDictionary,
                          [&](const auto& entry) { return entry.second == it->get(); });
        _componentsList.erase(it);
    }

    // The component registered under exactly T. Misses fail with "No such component {0}".
    template <class T> T* GetEntityComponent(bool /*checkGlobalSystems*/ = false) const
    {
        if (T* t = FindLocal<T>()) return t;
        throw std::runtime_error(engine::Format("No such component {0}", FullNameOf<T>()));
    }

    template <class T> bool TryGetEntityComponent(T*& component, bool checkGlobalSystems = false) const
    {
        (void)checkGlobalSystems;
        component = FindLocal<T>();
        return component != nullptr;
    }

    void BindFields(engine::FieldReader& r) override
    {
        Entity::BindFields(r);
        r.Field("_componentsList", _componentsList);
    }

protected:
    template <class T> static std::string FullNameOf()
    {
        if constexpr (engine::HasStaticType<T>)
            return T::StaticType().FullName;
        else
            return typeid(T).name();
    }

    // Exact-type lookup; interfaces never match.
    template <class T> T* FindLocal() const
    {
        if constexpr (!engine::HasStaticType<T>)
            return nullptr;
        else
        {
            const engine::TypeInfo* key = &T::StaticType();
            if (!_init || AllowDuplication())
            {
                for (auto& c : _componentsList)
                    if (&c->Type() == key) return dynamic_cast<T*>(c.get());
                return nullptr;
            }
            auto it = _componentsDictionary.find(key);
            return it == _componentsDictionary.end() ? nullptr : dynamic_cast<T*>(it->second);
        }
    }

    // First step of each host's Initialize.
    virtual void RegisterComponents()
    {
        if (AllowDuplication()) return;
        for (auto& c : _componentsList)
            AddCompToDictionary(c.get(), &c->Type());
        _init = true;
    }

    void AddCompToDictionary(W* component, const engine::TypeInfo* type)
    {
        for (const engine::TypeInfo* t = type; t && t != &engine::Reflected::StaticType(); t = t->Base)
        {
            auto [it, inserted] = _componentsDictionary.emplace(t, component);
            if (!inserted)
            {
                engine::Log::Error("Duplication of component " + t->ShortName + " in " + Owner().Name() +
                                   "!");
                return;
            }
            if (!AllowInheritance()) return;
        }
    }

    void AddOwned(std::unique_ptr<W> w)
    {
        W* raw = w.get();
        // refuse before appending, so a refused component is not left in the list
        if (_init && !AllowDuplication())
        {
            auto [it, inserted] = _componentsDictionary.emplace(&raw->Type(), raw);
            if (!inserted)
                throw std::runtime_error("Component " + raw->Type().FullName + " is already registered in " +
                                         Owner().Name());
        }
        _componentsList.push_back(std::move(w));
    }

    std::vector<std::unique_ptr<W>> _componentsList;
    std::unordered_map<const engine::TypeInfo*, W*> _componentsDictionary;
    bool _init = false;
};
