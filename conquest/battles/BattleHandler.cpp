/*
 * Carries one battle through from the check to the final event, in a single call on the caller's
 * stack. Initialize looks up the planet's registry, the optional auto-conquer component and the
 * player's country, and StartBattle relies on them, so it must not be called earlier. Within a
 * battle the registry hears of the request first, then the outcome is decided, ownership moves,
 * and only then do the result notices go out.
 */
#include "conquest/battles/BattleHandler.h"

#include "conquest/events/EventManager.h"
#include "engine/Fields.h"
#include "framework/runtime/SystemHandler.h"
#include "world/model/PlayerCountryContract.h"
#include "world/planet/AutoConquer.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <stdexcept>

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(BattleHandler, "Tavrin.Gameplay.Controllers.BattleHandler")

void BattleHandler::BindFields(engine::FieldReader& r)
{
    r.Field("_defenderLossRate", _defenderLossRate);
}

void BattleHandler::Initialize(EntitySystem* entitySystem)
{
    SystemHandler* systems = entitySystem->Systems();
    auto* planet = systems ? systems->GetSystemOfType<Planet::PlanetSystem>() : nullptr;
    if (!planet) throw std::runtime_error("BattleHandler needs the planet");
    countryHandler = planet->GetEntityComponent<Planet::CountryHandler>();
    // Cleared before the optional lookup, so that a repeated Initialize does not keep a component
    // of an earlier planet.
    _autoConquer = nullptr;
    planet->TryGetEntityComponent(_autoConquer);
    PlayerCountryHandlerBase* player = nullptr;
    // Without a player component _playerCountry is not set here, and the explored step in
    // StartBattle is skipped while it is null. With one, the registry gives the current country
    // and the subscription follows later choices.
    if (entitySystem->TryGetEntityComponent(player, true))
    {
        _playerCountry = countryHandler->PlayerCountry();
        _playerSelected =
            player->OnPlayerCountrySelected.Subscribe([this](Country* c) { _playerCountry = c; });
    }
}

Countries::Conquer::BattleResult BattleHandler::StartBattle(Region* attackerRegion, Country* attackerCountry,
                                                            Region* defenderRegion, Country* defenderCountry)
{
    // A dry run first: the arithmetic's refusal must come before any announcement.
    Countries::Conquer(attackerRegion, defenderRegion, attackerCountry, defenderCountry, _defenderLossRate)
        .StartBattle(false);

    _onTransition.Raise(std::string(START), static_cast<const ::Tavrin::GameStates::StateData*>(nullptr));
    Countries::Conquer conquer(attackerRegion, defenderRegion, attackerCountry, defenderCountry,
                               _defenderLossRate);
    // Sent before the deciding run, so listeners can act before the outcome exists;
    // PlayerBattleHandler stops a rebellion in the defender's region here.
    countryHandler->RegionChangeRequest(attackerRegion, defenderRegion, attackerCountry, defenderCountry);
    Countries::Conquer::BattleResult result = conquer.StartBattle(true);
    // Auto-conquer names the attacker as winner whatever the arithmetic said, so the WinnerCountry
    // test below holds for such a battle too.
    if (_autoConquer && _autoConquer->AUTO_CONQUER)
    {
        result.WinnerRegion = attackerRegion;
        result.WinnerCountry = attackerCountry;
        result.LoserCountry = defenderCountry;
        result.LoserRegion = defenderRegion;
        countryHandler->SwitchRegion(defenderCountry, defenderRegion, attackerCountry, false);
    }
    else if (result.Won)
        countryHandler->SwitchRegion(defenderCountry, defenderRegion, attackerCountry, false);
    // A region the player takes is the player's to see, before the notices save and show it.
    if (_playerCountry && attackerCountry == _playerCountry && result.WinnerCountry == _playerCountry)
        defenderRegion->SetExplored(true);
    countryHandler->ApplyRegionChanges(result);
    // Raised last, when the region has its final owner and the registry has been given the result.
    EventSystem::EventManager::RaiseEvent(
        EventSystem::EventData(this, EventSystem::EventType::Battle, {{"battleResult", result}}));
    return result;
}
} // namespace Tavrin::Gameplay::Controllers
