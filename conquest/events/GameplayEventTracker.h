#pragma once
// The game-wide gameplay event bus: turns the events of the planet registry, the player's country, the
// inspections, the rebellions, the planes and the collectables (and, as they arrive, the upgrades, the
// nuke and the destroyed countries) into one OnEventTriggered(code, args).
// The codes are listed in docs/gameplay-events.md. It forwards only: no history, nothing saved.
#include "engine/Event.h"
#include "framework/events/GameplayEventBus.h"
#include "world/model/Interfaces.h"

#include <vector>

namespace Tavrin::Gameplay::Controllers
{
class GameplayEventTracker : public Tavrin::Gameplay::GameplayEventBus,
                             public IEntityComponentInit,
                             public IEntityComponentDisable
{
    ENGINE_TYPE(GameplayEventTracker, Tavrin::Gameplay::GameplayEventBus)
public:
    using Country = Countries::ICountry;
    using Region = Countries::IRegion;

    void Initialize(EntitySystem* entitySystem) override;
    // Lets go of every source, the static rebellion events included.
    void Disable() override { _connections.Clear(); }

    void RegionTerritoryChangeRequest(Region* attackerRegion, Region* defenderRegion,
                                      Country* attackerCountry, Country* defenderCountry);
    void RegionTerritoryChanged(Country* country, Region* region);
    // The upgrade events, one to one (the upgrade handler raises them).
    void UnitUpgrade(const std::string& key, bool isCapital);
    void UnitMaxUpgrade(const std::string& key, bool isCapital);

    Country* PlayerCountry() const { return _playerCountry; }

private:
    // Every collectable source of every host: the generator and the planes.
    void SubscribeCollectables(SystemHandler& systems);
    void Raise(const std::string& code, EventArgs args = {}) { OnEventTriggered.Raise(code, args); }

    Country* _playerCountry = nullptr;
    Country* _attackerCountry = nullptr;
    Country* _defenderCountry = nullptr;
    Region* _defenderRegion = nullptr;
    engine::ConnectionBag _connections;
};
} // namespace Tavrin::Gameplay::Controllers
