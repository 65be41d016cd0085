#pragma once
// Brings attacked regions back to the army levels they started the game with: every interval each
// remembered region gains one level in one random army slot still below its start level, until every
// slot is back. A region the player holds (taken, or kept in a defence) is not restored. Nothing is
// saved, so restoring starts afresh at every start.
#include "framework/runtime/TickableEntity.h"
#include "world/model/Interfaces.h"

#include <vector>

namespace Tavrin::Gameplay::Planet
{
class PlanetSystem;
class CountryHandler;
} // namespace Tavrin::Gameplay::Planet

namespace Tavrin::Gameplay::Controllers
{
class PlayerCountryHandler;
class RebellionHandler;

class ArmyRestorer : public TickableEntity, public IEntityComponentInit
{
    // Registered under its own type only: every interval component shares the TickableEntity base.
    ENGINE_TYPE(ArmyRestorer, engine::Reflected)
public:
    using Country = Countries::ICountry;
    using Region = Countries::IRegion;

    struct ArmyRestoreData
    {
        Region* StartRegion = nullptr;
        Region* WorldRegion = nullptr;
        bool operator==(const ArmyRestoreData&) const = default;
    };

    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    float TickTime() const override { return _tickTime; }
    void Tick() override;

    void RegionTerritoryChangeRequest(Region* attackerRegion, Region* defenderRegion,
                                      Country* attackerCountry, Country* defenderCountry);
    void RegionTerritoryChanged(Country* country, Region* region);

    const std::vector<ArmyRestoreData>& RestoreData() const { return _restoreData; }

    bool _onlyFromPlayerAttack = false;
    float _tickTime = 10.f;

private:
    Country* PlayerCountry() const;

    PlayerCountryHandler* _playerCountryHandler = nullptr;
    Country* _defenderCountry = nullptr;
    Region* _defenderRegion = nullptr;
    Planet::PlanetSystem* _planet = nullptr;
    Planet::CountryHandler* _countryHandler = nullptr;
    RebellionHandler* _rebellionHandler = nullptr;
    std::vector<ArmyRestoreData> _restoreData;
    engine::ConnectionBag _connections;
};
} // namespace Tavrin::Gameplay::Controllers
