/*
 * Applies a per-state table to the ticking components. Initialize gathers them from the hosts and
 * subscribes to the game-state event; each change picks a table entry by state name and writes its
 * flag to the gathered list, then any exception for a component's type. A state that no entry
 * names stops them all. The list is gathered once, so a component added to a host later is not
 * switched.
 */
#include "framework/runtime/GlobalTickSystem.h"

#include "framework/states/GameStateHandler.h"

#include <algorithm>

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(GlobalTickSystem, "Tavrin.Gameplay.Controllers.GlobalTickSystem")

void GlobalTickSystem::TickException::BindFields(engine::FieldReader& r)
{
    r.Field("ExceptionType", ExceptionType);
    r.Field("Active", Active);
}

void GlobalTickSystem::TickStateData::BindFields(engine::FieldReader& r)
{
    r.Field("States", States);
    r.Field("TickExceptions", TickExceptions);
    r.Field("ActiveTick", ActiveTick);
}

void GlobalTickSystem::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_tickStateData", _tickStateData);
}

void GlobalTickSystem::Initialize(EntitySystem* entitySystem)
{
    _tickableEntities = SystemHandlerExtension::GetEntitiesOfType<TickableEntity>(*entitySystem->Systems());
    // The state handler may sit in another host, hence true; that lookup throws when no host has
    // it, so the result is not null here.
    auto* handler = entitySystem->GetEntityComponent<Tavrin::GameStates::GameStateHandler>(true);
    _stateChanged =
        handler->OnGameStateChanged.Subscribe([this](const std::string& s) { GameStateChanged(s); });
}

void GlobalTickSystem::GameStateChanged(const std::string& name)
{
    // The first match wins: a state listed in two entries takes its settings from the earlier one.
    for (auto& entry : _tickStateData)
        if (std::find(entry.States.begin(), entry.States.end(), name) != entry.States.end())
        {
            SetActiveTick(entry.ActiveTick, &entry.TickExceptions);
            return;
        }
    SetActiveTick(false, nullptr);
}

void GlobalTickSystem::SetActiveTick(bool active, const std::vector<TickException>* tickExceptions)
{
    for (TickableEntity* t : _tickableEntities)
    {
        // The general flag goes first and an exception overwrites it: with active false and an
        // exception set to true, the component ends up ticking. Names are compared with the
        // component's own class, so an exception naming a base class does not cover derived ones.
        t->SetIsTicking(active);
        if (!tickExceptions) continue;
        const std::string& shortName = t->Type().ShortName;
        auto it = std::find_if(tickExceptions->begin(), tickExceptions->end(),
                               [&](const TickException& e) { return e.ExceptionType == shortName; });
        if (it != tickExceptions->end()) t->SetIsTicking(it->Active);
    }
}
} // namespace Tavrin::Gameplay::Controllers
