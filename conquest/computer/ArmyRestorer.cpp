/*
 * Slowly rebuilds the armies of regions that were fought over. Two notices from the country
 * registry feed it: the change request supplies the defending region, and the territory change
 * then either queues that region with its start data or, when the player holds it, drops entries
 * for the region in the notice. Tick works through the queue and removes entries whose armies are
 * back at their start levels. The queue holds plain pointers and owns no region.
 */
#include "conquest/computer/ArmyRestorer.h"

#include "conquest/player/PlayerCountryHandler.h"
#include "conquest/rebellions/RebellionHandler.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <algorithm>
#include <stdexcept>

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(ArmyRestorer, "Tavrin.Gameplay.Controllers.ArmyRestorer")

void ArmyRestorer::BindFields(engine::FieldReader& r)
{
    TickableEntity::BindFields(r);
    r.Field("_onlyFromPlayerAttack", _onlyFromPlayerAttack);
    r.Field("_tickTime", _tickTime);
}

void ArmyRestorer::Initialize(EntitySystem* entitySystem)
{
    // Cleared first, so that a repeated Initialize begins without old entries or earlier
    // subscriptions.
    _connections.Clear();
    _restoreData.clear();
    SystemHandler* systems = entitySystem->Systems();
    _planet = systems ? systems->GetSystemOfType<Planet::PlanetSystem>() : nullptr;
    if (!_planet) throw std::runtime_error("ArmyRestorer needs the planet");
    _countryHandler = _planet->GetEntityComponent<Planet::CountryHandler>();
    _playerCountryHandler = nullptr;
    entitySystem->TryGetEntityComponent(_playerCountryHandler, true);
    _rebellionHandler = entitySystem->GetEntityComponent<RebellionHandler>(true);
    _connections += _countryHandler->OnRegionTerritoryChangeRequest.Subscribe(
        [this](Region* ar, Region* dr, Country* ac, Country* dc)
        { RegionTerritoryChangeRequest(ar, dr, ac, dc); });
    _connections += _countryHandler->OnRegionTerritoryChanged.Subscribe([this](Country* c, Region* r)
                                                                        { RegionTerritoryChanged(c, r); });
}

ArmyRestorer::Country* ArmyRestorer::PlayerCountry() const
{
    return _playerCountryHandler ? _playerCountryHandler->PlayerCountry() : nullptr;
}

void ArmyRestorer::RegionTerritoryChangeRequest(Region* /*attackerRegion*/, Region* defenderRegion,
                                                Country* attackerCountry, Country* defenderCountry)
{
    if (_onlyFromPlayerAttack && attackerCountry != PlayerCountry()) return;
    _defenderRegion = defenderRegion;
    _defenderCountry = defenderCountry;
}

void ArmyRestorer::RegionTerritoryChanged(Country* /*country*/, Region* region)
{
    if (!region || !_defenderRegion) return;
    // The remembered defender stays: later notices are judged against it too.
    if (Country* player = PlayerCountry(); player && player->GetRegion(_defenderRegion->Key()))
    {
        std::erase_if(_restoreData, [region](const ArmyRestoreData& d) { return d.WorldRegion == region; });
        return;
    }
    // The start data is a separate region object found by the same key, and its armies give the
    // levels to climb back to. Without it there is no goal, so nothing is queued.
    Region* start = _countryHandler->GetStartRegionData(_defenderRegion->Key());
    if (!start) return;
    _restoreData.push_back({start, _defenderRegion});
}

void ArmyRestorer::Tick()
{
    engine::Random& random = engine::Engine::Current().GetRandom();
    // Finished entries are collected and erased after the loop, since erasing inside it would
    // invalidate the iteration over _restoreData.
    std::vector<ArmyRestoreData> finished;
    std::vector<Countries::IArmy*> below;
    for (const ArmyRestoreData& entry : _restoreData)
    {
        // A region in rebellion is only passed over for this tick; its entry stays queued and
        // restoring resumes later.
        if (_rebellionHandler && _rebellionHandler->HasRebellionFor(entry.WorldRegion)) continue;
        below.clear();
        const auto& start = entry.StartRegion->Armies();
        const auto& live = entry.WorldRegion->Armies();
        // Slots are compared pairwise. With start levels 5, 3, 2 and live levels 5, 1, 4 only the
        // second slot qualifies and goes to 2; the third is above its start level and is left
        // alone.
        for (size_t i = 0; i < start.size() && i < live.size(); ++i)
            if (live[i]->Level() < start[i]->Level()) below.push_back(live[i].get());
        if (below.empty())
            finished.push_back(entry);
        else
        {
            Countries::IArmy* army = below[size_t(random.Range(0, int(below.size())))];
            army->SetLevel(army->Level() + 1);
        }
    }
    // Each finished entry removes one equal entry, so two finished copies of the same pair take
    // out two.
    for (const ArmyRestoreData& done : finished)
        if (auto it = std::find(_restoreData.begin(), _restoreData.end(), done); it != _restoreData.end())
            _restoreData.erase(it);
}
} // namespace Tavrin::Gameplay::Controllers
