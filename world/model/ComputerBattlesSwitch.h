#pragma once
// What the planet's views need of the computer battles: a switch. The nuke's aiming view turns them off
// while the player aims and on afterwards; the conquest layer's battle handler derives from this, so a
// lookup by this type finds it.
#include "framework/runtime/EntitySystem.h"

namespace Tavrin::Gameplay::Controllers
{
class ComputerBattlesSwitch : public virtual IEntityComponent
{
    ENGINE_TYPE(ComputerBattlesSwitch, engine::Reflected)
public:
    virtual void SetComputerBattlesActive(bool active) = 0;
};
} // namespace Tavrin::Gameplay::Controllers
