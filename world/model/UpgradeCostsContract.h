#pragma once
// What the planet's upgrade marks need of the conquest layer's upgrade handler: the cheapest building
// upgrade of a region, whether the wallet pays it, and a signal after every wallet change. The handler
// derives from this, so a lookup by this type finds it.
#include "engine/Event.h"
#include "framework/runtime/EntitySystem.h"
#include "world/model/Interfaces.h"

namespace Tavrin::Gameplay::Controllers
{
class UpgradeCosts : public virtual IEntityComponent
{
    ENGINE_TYPE(UpgradeCosts, engine::Reflected)
public:
    // The largest float when no building of the region can be upgraded.
    virtual float GetMinCost(const Countries::IRegion& region) const = 0;
    // Whether the wallet holds that much soft currency.
    virtual bool CanPaySoft(float price) const = 0;
    engine::Event<> OnCostsChanged;
};
} // namespace Tavrin::Gameplay::Controllers
