#pragma once
// Shows the notice dialog when the player taps a region a battle is being shown on: the battle
// presentation lives on the globe and cannot reach the dialogs, so it only asks.
#include "engine/Event.h"
#include "framework/runtime/EntitySystem.h"

namespace Tavrin::Gameplay::Controllers
{
class BattleInformationView : public IEntityComponentInit
{
    ENGINE_TYPE(BattleInformationView, engine::Reflected)
public:
    void Initialize(EntitySystem* entitySystem) override;

private:
    engine::ScopedConnection _request;
};
} // namespace Tavrin::Gameplay::Controllers
