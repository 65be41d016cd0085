#pragma once
// Announces a country that has lost its last region. The second notice of a battle or a nuke strike,
// (previous owner, none), is the one that finds it empty; the black-listed pseudo-countries never count.
#include "engine/Event.h"
#include "framework/runtime/EntitySystem.h"
#include "world/model/Interfaces.h"

#include <unordered_set>

namespace Tavrin::Gameplay::Controllers
{
class CountryStatusTracker : public IEntityComponentInit
{
    ENGINE_TYPE(CountryStatusTracker, engine::Reflected)
public:
    using Country = Countries::ICountry;
    using Region = Countries::IRegion;

    void Initialize(EntitySystem* entitySystem) override;
    void RegionTerritoryChanged(Country* country, Region* region);

    engine::Event<Country*> OnCountryDestroyed;

private:
    // Reported once: a later notice for the same empty country stays quiet.
    std::unordered_set<const Country*> _destroyed;
    engine::ScopedConnection _territoryChanged;
};
} // namespace Tavrin::Gameplay::Controllers
