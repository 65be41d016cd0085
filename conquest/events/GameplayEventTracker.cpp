/*
 * Subscribes to many gameplay sources and re-raises what they report as string codes with
 * arguments. Most events map straight to a code, but a fight takes two steps:
 * RegionTerritoryChangeRequest stores who attacks whom and where, and RegionTerritoryChanged
 * compares the outcome with that stored state, raises the matching codes and forgets the two
 * countries. The stored player country decides which codes concern the player.
 */
#include "conquest/events/GameplayEventTracker.h"

#include "conquest/computer/CountryStatusTracker.h"
#include "conquest/inspections/InspectionSystem.h"
#include "conquest/planes/PlaneCreator.h"
#include "conquest/player/PlayerCountryHandler.h"
#include "conquest/upgrades/UpgradeHandler.h"
#include "world/battles/BattleVisual.h"
#include "world/model/GameplayContracts.h"
#include "world/model/NukeControllerBase.h"
#include "world/model/Rebel.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(GameplayEventTracker, "Tavrin.Gameplay.Controllers.GameplayEventTracker")

namespace
{
// A full rebellion is one a purchase leaves above this.
constexpr int FULL_REBELLION_PERCENTS = 98;
} // namespace

void GameplayEventTracker::Initialize(EntitySystem* entitySystem)
{
    // Emptied first, so that a second Initialize does not deliver each event twice.
    _connections.Clear();
    auto* player = entitySystem->GetEntityComponent<PlayerCountryHandler>(true);
    // The country may have been chosen before this subscription, so the current one is read as
    // well as followed.
    _playerCountry = player->PlayerCountry();
    _connections += player->OnPlayerCountrySelected.Subscribe([this](Country* c) { _playerCountry = c; });
    _connections +=
        player->OnPlayerCountryApproved.Subscribe([this](Country* c) { Raise("country_approve", {c}); });

    NukeControllerBase* nuke = nullptr;
    // This source is optional: when the lookup fails, its codes are just not raised. The other
    // sources below are treated the same way.
    if (entitySystem->TryGetEntityComponent(nuke, true))
        _connections += nuke->OnNukeApproved.Subscribe(
            [this](Country* c, Region* r) {
                Raise("nuke", {c, r});
            });

    SystemHandler* systems = entitySystem->Systems();
    auto* planet = systems ? systems->GetSystemOfType<Planet::PlanetSystem>() : nullptr;
    Planet::CountryHandler* registry = nullptr;
    // The registry belongs to the planet system, not to this entity system, so it is looked up
    // there. The request and the change must both be connected, as the second reads what the first
    // stored.
    if (planet && planet->TryGetEntityComponent(registry))
    {
        _connections += registry->OnRegionTerritoryChanged.Subscribe([this](Country* c, Region* r)
                                                                     { RegionTerritoryChanged(c, r); });
        _connections += registry->OnRegionTerritoryChangeRequest.Subscribe(
            [this](Region* ar, Region* dr, Country* ac, Country* dc)
            { RegionTerritoryChangeRequest(ar, dr, ac, dc); });
    }
    UpgradeHandler* upgrades = nullptr;
    if (entitySystem->TryGetEntityComponent(upgrades, true))
    {
        using Unit = Countries::IUnit;
        // These two build their code from the unit's key; the other upgrade events below have
        // fixed codes and carry the key as an argument.
        _connections += upgrades->OnUnitUpgrade.Subscribe([this](const std::string& key, bool capital)
                                                          { UnitUpgrade(key, capital); });
        _connections += upgrades->OnUnitMaxUpgrade.Subscribe([this](const std::string& key, bool capital)
                                                             { UnitMaxUpgrade(key, capital); });
        _connections += upgrades->OnRegionArmiesMaxUpgrade.Subscribe([this] { Raise("armies_max"); });
        _connections += upgrades->OnRegionBuildingsMaxUpgrade.Subscribe([this] { Raise("buildings_max"); });
        _connections += upgrades->OnArmyCapitalUpgrade.Subscribe(
            [this](const std::string& key, Region* capital) {
                Raise("army_capital_upgrade", {key, capital});
            });
        _connections += upgrades->OnArmyUpgrade.Subscribe(
            [this](const std::string& key, Unit* unit, Region* region) {
                Raise("army_upgrade", {key, unit, region});
            });
        _connections += upgrades->OnBuildingUpgrade.Subscribe(
            [this](const std::string& key, Unit* unit, Region* region) {
                Raise("building_upgrade", {key, unit, region});
            });
    }
    Planet::BattleVisual* battles = nullptr;
    // Also looked up on the planet, hence the check that there is one.
    if (planet && planet->TryGetEntityComponent(battles))
        _connections +=
            battles->OnBattleVisualCompleted.Subscribe([this] { Raise("player_fight_cutscene_end"); });
    PlaneCreator* planes = nullptr;
    if (entitySystem->TryGetEntityComponent(planes, true))
        _connections += planes->OnPlaneDestroyed.Subscribe([this] { Raise("shoot_down_plane"); });
    InspectionSystemBase* inspections = nullptr;
    // The finished inspection is announced by the base type, so it is connected for whichever
    // implementation was found.
    if (entitySystem->TryGetEntityComponent(inspections, true))
        _connections += inspections->OnRegionInspected.Subscribe(
            [this](Country* c, Region* r) {
                Raise("region_inspected", {c, r});
            });
    // The flight time is not passed on.
    if (auto* system = dynamic_cast<InspectionSystem*>(inspections))
        _connections += system->OnRegionInspectRequested.Subscribe(
            [this](Country* c, Region* r, float) {
                Raise("region_inspect_requested", {c, r});
            });
    // Static events: released with this tracker, so a reloaded scene never hears the old one.
    using Rebellion::RebellionEvents;
    _connections += RebellionEvents::OnRebellionPurchase().Subscribe(
        [this](Rebellion::Rebel* rebel)
        {
            // The limit itself is not enough: 98 raises nothing, 99 does.
            if (rebel && rebel->Percents() > FULL_REBELLION_PERCENTS)
                Raise("full_rebellion", {rebel->Country, rebel->Region});
        });
    _connections += RebellionEvents::OnRebellionStarted().Subscribe(
        [this](Rebellion::Rebel* rebel)
        {
            if (rebel) Raise("rebellion_start", {rebel->Country, rebel->Region});
        });
    // The generators are gathered once, at this moment; one that is added later is not heard until
    // Initialize runs again.
    if (systems) SubscribeCollectables(*systems);
    CountryStatusTracker* destroyed = nullptr;
    if (entitySystem->TryGetEntityComponent(destroyed, true))
        _connections +=
            destroyed->OnCountryDestroyed.Subscribe([this](Country* c) { Raise("country_destroyed", {c}); });
}

void GameplayEventTracker::RegionTerritoryChangeRequest(Region* /*attackerRegion*/, Region* defenderRegion,
                                                        Country* attackerCountry, Country* defenderCountry)
{
    // Kept for RegionTerritoryChanged, which is told only a country and a region and could not
    // name both sides by itself.
    _attackerCountry = attackerCountry;
    _defenderCountry = defenderCountry;
    _defenderRegion = defenderRegion;
    // The null check keeps a missing attacker from matching a player who has not chosen a country
    // yet.
    if (_playerCountry && attackerCountry == _playerCountry) Raise("player_fight_start");
}

void GameplayEventTracker::RegionTerritoryChanged(Country* country, Region* region)
{
    // Evaluated before the stored sides are cleared at the end. When the player P takes region R
    // from E, the request has stored P, E and R, and the change arrives as (P, R): the codes are
    // conquer_player, then player_fight with true, then player_fight_win.
    const bool playerAttacks = _playerCountry && _attackerCountry == _playerCountry;
    // Comparing the pointer, not just the key, confirms that the player's country really holds
    // this very region now.
    if (_playerCountry && country == _playerCountry && region &&
        country->GetRegion(region->Key()).get() == region)
    {
        // The player holds the region: it was conquered if the player attacked somebody else, and
        // protected in the remaining cases.
        if (playerAttacks && _defenderCountry != _playerCountry)
            Raise("conquer_player", {_playerCountry});
        else
            Raise("protect_player", {_playerCountry});
    }
    if (region && country != _playerCountry && _defenderCountry && _attackerCountry)
        Raise("conquer", {_attackerCountry, _defenderCountry});
    if (region && playerAttacks && _defenderRegion)
    {
        // The win is read from the map after the change: the attacked region's key is now found in
        // the player's country. Listeners get player_fight for either outcome, with the result as
        // its third argument.
        const bool found = _playerCountry->GetRegion(_defenderRegion->Key()) != nullptr;
        Raise("player_fight", {_attackerCountry, _defenderCountry, found});
        if (found) Raise("player_fight_win");
    }
    // Cleared so that a later change without a request is not taken for part of this fight. The
    // defender region can stay, since it is read only while an attacker is stored, and both are
    // set together.
    _attackerCountry = nullptr;
    _defenderCountry = nullptr;
}

void GameplayEventTracker::UnitUpgrade(const std::string& key, bool isCapital)
{
    // A capital raises two codes, the narrow one first: the key "tank" gives
    // unit_tank_upgrade_capital and then unit_tank_upgrade. A listener to the general code
    // therefore hears capitals too.
    if (isCapital) Raise("unit_" + key + "_upgrade_capital");
    Raise("unit_" + key + "_upgrade");
}

void GameplayEventTracker::UnitMaxUpgrade(const std::string& key, bool isCapital)
{
    if (isCapital) Raise("unit_max_" + key + "_upgrade_capital");
    Raise("unit_max_" + key + "_upgrade");
}

void GameplayEventTracker::SubscribeCollectables(SystemHandler& systems)
{
    // Each generator gets its own connection, all in the shared bag, so Disable releases them with
    // the rest.
    for (ICollectableGenerator* generator :
         SystemHandlerExtension::GetEntitiesOfType<ICollectableGenerator>(systems))
        _connections += generator->OnCollectableInteracted.Subscribe(
            [this](Collectable* collectable, const std::string& kind, const glm::vec3& position) {
                Raise("collectable_interact", {collectable, kind, position});
            });
}
} // namespace Tavrin::Gameplay::Controllers
