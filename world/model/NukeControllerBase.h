#pragma once
// The nuke as the planet views see it: the strike event. The conquest layer derives the controller.
#include "engine/Event.h"
#include "framework/runtime/EntitySystem.h"
#include "world/model/Interfaces.h"

namespace Tavrin::Gameplay::Controllers
{
class NukeControllerBase : public virtual IEntityComponent
{
    ENGINE_TYPE(NukeControllerBase, engine::Reflected)
public:
    // After a strike: the struck region's former country and the region.
    engine::Event<Countries::ICountry*, Countries::IRegion*> OnNukeApproved;
};
} // namespace Tavrin::Gameplay::Controllers
