/*
 * Drives the planet's components through Init, Update and Disable, picking the receivers of each
 * hook by dynamic cast from one component list. Initialize collects the updatable ones as it goes,
 * so Update has nothing to call before it. Destruction is put off through a routine that waits for
 * the end of the frame.
 */
#include "world/planet/PlanetSystem.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Routine.h"

#include <algorithm>

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(PlanetSystem, "Tavrin.Gameplay.Planet.PlanetSystem")

namespace
{
// Takes the list by value so that the routine owns it while suspended; an object already gone by
// then is passed over.
engine::Routine DestroyAtEndOfFrame(std::vector<engine::Ref<engine::GameObject>> objects)
{
    co_await engine::EndOfFrame();
    for (auto& o : objects)
        if (engine::GameObject* object = o.Get()) engine::Engine::Current().Destroy(object);
}
} // namespace

void PlanetSystem::BindFields(engine::FieldReader& r)
{
    EntityOf<IPlanetComponent>::BindFields(r);
    r.Field("_allowDuplication", _allowDuplication);
}

void PlanetSystem::Initialize(SystemHandler* systemHandler)
{
    RegisterComponents();
    // Stored before the loop, so a component can call Systems from its Init.
    _systems = engine::Ref<SystemHandler>(systemHandler);
    for (auto& c : _componentsList)
    {
        if (auto* init = dynamic_cast<IPlanetComponentInit*>(c.get())) init->Init(this);
        if (auto* upd = dynamic_cast<IPlanetComponentUpdate*>(c.get()))
            if (std::find(_updateComponents.begin(), _updateComponents.end(), upd) == _updateComponents.end())
                _updateComponents.push_back(upd);
    }
}

void PlanetSystem::Update()
{
    const float delta = engine::Time::DeltaTime();
    // The size is read again on each pass and no iterator is held, so the list may grow during an
    // Update.
    for (size_t i = 0; i < _updateComponents.size(); ++i)
        _updateComponents[i]->Update(delta, this);
}

void PlanetSystem::OnDisable()
{
    for (auto& c : _componentsList)
        if (auto* d = dynamic_cast<IPlanetComponentDisable*>(c.get())) d->Disable(this);
}

void PlanetSystem::DestroyObject(engine::GameObject* object)
{
    DestroyObjects({object});
}

void PlanetSystem::DestroyObjects(std::vector<engine::GameObject*> objects)
{
    std::vector<engine::Ref<engine::GameObject>> refs(objects.begin(), objects.end());
    StartRoutine(DestroyAtEndOfFrame(std::move(refs)));
}
} // namespace Tavrin::Gameplay::Planet
