/*
 * Passes the engine's lifecycle hooks on to the hosted components. Initialize registers them, then
 * initialises them in list order and collects the updating ones, which Update calls with one
 * shared delta. Disable and destroy keep no such list: they test each component for the matching
 * interface when the hook runs.
 */
#include "framework/runtime/EntitySystem.h"

#include "engine/Engine.h"

ENGINE_REGISTER(Entity, "Entity")
ENGINE_REGISTER(EntitySystem, "EntitySystem")

void EntitySystem::BindFields(engine::FieldReader& r)
{
    EntityOf<IEntityComponent>::BindFields(r);
    r.Field("allowDuplication", allowDuplication);
    r.Field("allowInheritance", allowInheritance);
}

void EntitySystem::Initialize(SystemHandler* systemHandler)
{
    // Registration and _systems come before the loop, so a component's Initialize can already look
    // up components later in the list or in other hosts, though those may not be initialised yet.
    RegisterComponents();
    _systems = engine::Ref<SystemHandler>(systemHandler);
    for (auto& c : _componentsList)
    {
        if (auto* init = dynamic_cast<IEntityComponentInit*>(c.get())) init->Initialize(this);
        if (auto* upd = dynamic_cast<IEntityComponentUpdate*>(c.get()))
            if (std::find(_updateComponents.begin(), _updateComponents.end(), upd) == _updateComponents.end())
                _updateComponents.push_back(upd);
    }
}

void EntitySystem::Update()
{
    // one hook for the whole pass: an exception skips the rest of the pass this frame
    const float delta = engine::Time::DeltaTime();
    for (size_t i = 0; i < _updateComponents.size(); ++i)
        _updateComponents[i]->Update(delta, this);
}

void EntitySystem::OnDisable()
{
    for (auto& c : _componentsList)
        if (auto* d = dynamic_cast<IEntityComponentDisable*>(c.get())) d->Disable();
}

void EntitySystem::OnDestroy()
{
    for (auto& c : _componentsList)
        if (auto* d = dynamic_cast<IEntityComponentDestroy*>(c.get())) d->Destroy();
}
