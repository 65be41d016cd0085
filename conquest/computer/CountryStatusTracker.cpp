/*
 * Turns territory notices into a single announcement per country that has run out of regions.
 * Initialize subscribes to the registry if the planet has one and otherwise leaves the tracker
 * silent without failing. Each notice is checked against the country's current region list, not
 * against the region it names.
 */
#include "conquest/computer/CountryStatusTracker.h"

#include "world/model/CountryExceptor.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(CountryStatusTracker, "Tavrin.Gameplay.Controllers.CountryStatusTracker")

void CountryStatusTracker::Initialize(EntitySystem* entitySystem)
{
    _destroyed.clear();
    SystemHandler* systems = entitySystem->Systems();
    auto* planet = systems ? systems->GetSystemOfType<Planet::PlanetSystem>() : nullptr;
    Planet::CountryHandler* registry = nullptr;
    if (planet && planet->TryGetEntityComponent(registry))
        _territoryChanged = registry->OnRegionTerritoryChanged.Subscribe([this](Country* c, Region* r)
                                                                         { RegionTerritoryChanged(c, r); });
}

void CountryStatusTracker::RegionTerritoryChanged(Country* country, Region* /*region*/)
{
    if (!country || !country->Regions().empty() || Countries::CountryExceptor::IsBlacklisted(*country))
        return;
    // Recorded before the event is raised, so a listener that causes another notice for the same
    // country does not trigger a second announcement.
    if (!_destroyed.insert(country).second) return;
    OnCountryDestroyed.Raise(country);
}
} // namespace Tavrin::Gameplay::Controllers
