/*
 * Connects the attack menu with the region selected on the planet. Selecting a foreign region
 * opens the menu and sets the target region, its owner and any rebellion there; the buttons, the
 * rebellion events and the wallet then work on that shared state. Closing goes through the
 * registry: a handler calls Deselect, and the resulting notice leads to Close, which clears the
 * target. Initialize has to run first, since the handlers use the menu and components it finds.
 */
#include "conquest/battles/PlayerBattleHandler.h"

#include "conquest/battles/BattleHandler.h"
#include "conquest/currency/Wallet.h"
#include "conquest/player/PlayerCountryHandler.h"
#include "conquest/rebellions/RebellionHandler.h"
#include "engine/Log.h"
#include "framework/runtime/SystemHandler.h"
#include "framework/ui/UIService.h"
#include "world/model/GameplayContracts.h"
#include "world/model/Rebel.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <cmath>

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(PlayerBattleHandler, "Tavrin.Gameplay.Controllers.PlayerBattleHandler")

using Rebellion::RebellionEvents;

// Both connection sets are emptied first, so running this again does not leave handlers subscribed
// twice. A missing menu throws, whereas each button may be absent and is then simply not
// connected.
void PlayerBattleHandler::Initialize(EntitySystem* entitySystem)
{
    _connections.Clear();
    _longLived.Clear();
    SystemHandler& systems = *entitySystem->Systems();
    attackMenu = UI::UIService::RequiredActiveContainer(systems).GetElementByType<UI::AttackMenuBase>(0);
    if (!attackMenu) throw std::runtime_error("PlayerBattleHandler: no attack menu in the interface");
    battleHandler = entitySystem->GetEntityComponent<BattleHandler>(true);
    rebellionHandler = entitySystem->GetEntityComponent<RebellionHandler>(true);
    playerCountryHandler = entitySystem->GetEntityComponent<PlayerCountryHandler>(true);
    auto* planet = systems.GetSystemOfType<Planet::PlanetSystem>();
    countryHandler = planet->GetEntityComponent<Planet::CountryHandler>();

    _longLived += RebellionEvents::OnRebellionStarted().Subscribe(
        [this](Rebellion::Rebel* rebel)
        {
            if (rebel && rebel->Region == targetRegion) selectedRebellion = rebel;
            UpdateRebelInfo();
        });
    _longLived += RebellionEvents::OnRebellionStopped().Subscribe(
        [this](Rebellion::Rebel* rebel)
        {
            // The pointer is dropped before UpdateRebelInfo, which would otherwise read price and
            // percents from a stopped rebellion. The second test covers a shown rebel whose Region
            // no longer equals the target.
            if (rebel && (rebel->Region == targetRegion || rebel == selectedRebellion))
                selectedRebellion = nullptr;
            UpdateRebelInfo();
        });
    _longLived +=
        RebellionEvents::OnRebellionTick().Subscribe([this](RebellionHandler*) { UpdateRebelInfo(); });
    // A changed balance can make the rebellion affordable or not, so the button and price are
    // refreshed without a new selection.
    if (auto* wallet = Currency::Wallet::Instance())
        _longLived +=
            wallet->OnDataChanged().Subscribe([this](SaveLoad::ISaveSubject*) { UpdateRebelInfo(); });

    _connections += countryHandler->OnRegionSelected.Subscribe([this](Country* c, Region* r, float angle)
                                                               { OnRegionSelected(c, r, angle); });
    _connections += countryHandler->OnRegionDeselected.Subscribe([this](Country* c, Region* r)
                                                                 { OnRegionDeselected(c, r); });
    // Not limited to the selected region: a rebellion ends in whichever region is attacked, by any
    // attacker.
    _connections += countryHandler->OnRegionTerritoryChangeRequest.Subscribe(
        [this](Region*, Region* defender, Country*, Country*) { rebellionHandler->StopRebellion(defender); });
    // The shown owner follows every territory notice, so it is never stale when a button is pressed.
    _connections += countryHandler->OnRegionTerritoryChanged.Subscribe(
        [this](Country*, Region*)
        {
            if (targetRegion) targetCountry = countryHandler->GetCountryByRegion(targetRegion);
        });
    if (auto* b = attackMenu->AttackButton()) _connections += b->OnClick.Subscribe([this] { StartBattle(); });
    if (auto* b = attackMenu->CancelButton())
        _connections += b->OnClick.Subscribe([this] { countryHandler->Deselect(); });
    if (auto* b = attackMenu->StartRebellion())
        _connections += b->OnClick.Subscribe([this] { StartRebellion(); });
}

// Drops only the rebellion and wallet subscriptions, whose sources are reached through static
// calls. Those to the registry and the buttons stay until the next Initialize.
void PlayerBattleHandler::Disable()
{
    _longLived.Clear();
}

// Ignored while no player country is chosen, for the player's own regions and during nuke
// selection. The menu is activated and the target set before UpdateRebelInfo, because that method
// returns at once if either is missing.
void PlayerBattleHandler::OnRegionSelected(Country* country, Region* region, float /*angle*/)
{
    Country* player = playerCountryHandler->PlayerCountry();
    if (!player || !country || !region || country == player || NukeSelection::IsSelecting()) return;
    attackMenu->Owner().SetActive(true);
    UpdateRegion(country, region);
    Follow(region);
    region->SubscribeToUnits();
    selectedRebellion = rebellionHandler->GetRebel(region);
    targetCountry = country;
    targetRegion = region;
    UpdateRebelInfo();
}

// Watches one region at a time, so the previous connection goes first. A region that does not
// implement the notifier interface is shown but not followed.
void PlayerBattleHandler::Follow(Region* region)
{
    _regionChanged.Disconnect();
    if (auto* notifier = dynamic_cast<Base::IChangeNotifier*>(region))
        _regionChanged = notifier->OnChanged().Subscribe(
            [this, region](Base::IChangeNotifier*)
            {
                // A null country refreshes the unit rows only; the flag and name set at selection
                // stay on the card.
                UpdateRegion(nullptr, region);
                // Levels decide whether a rebellion can start.
                UpdateRebelInfo();
            });
}

// The arguments are not needed, as there is one target at most: any deselection closes an open
// menu.
void PlayerBattleHandler::OnRegionDeselected(Country* /*country*/, Region* /*region*/)
{
    if (!attackMenu->Owner().ActiveSelf()) return;
    Close();
}

// With the target null, a late click on attack or rebellion returns early, and the disconnect
// stops region changes from refilling the card.
void PlayerBattleHandler::Close()
{
    attackMenu->Owner().SetActive(false);
    targetCountry = nullptr;
    targetRegion = nullptr;
    selectedRebellion = nullptr;
    _regionChanged.Disconnect();
}

// Rows list armies first, then buildings, leaving out null entries; three of each give six rows.
void PlayerBattleHandler::UpdateRegion(Country* country, Region* region)
{
    std::vector<UI::UnitData> rows;
    for (auto& army : region->Armies())
        if (army) rows.emplace_back(army->Key(), army->Level());
    for (auto& building : region->Buildings())
        if (building) rows.emplace_back(building->Key(), building->Level());
    UI::RegionInfoBase* card = attackMenu->RegionInfo();
    if (!card) return;
    if (country)
        card->SetInfo(country->Flag(), country->Name(), rows);
    else
        card->SetInfo(rows);
}

// Asks the registry afresh and returns null when the region has no owner or already belongs to the
// player, so callers treat both as nothing to attack.
PlayerBattleHandler::Country* PlayerBattleHandler::CurrentOwner() const
{
    if (!targetRegion) return nullptr;
    Country* owner = countryHandler->GetCountryByRegion(targetRegion);
    if (!owner || owner == playerCountryHandler->PlayerCountry()) return nullptr;
    return owner;
}

// The attack is always made from the player's capital, wherever the target lies. With no capital
// or no foreign owner left, the selection is dropped instead.
void PlayerBattleHandler::StartBattle()
{
    if (!targetRegion || !targetCountry) return;
    Country* player = playerCountryHandler->PlayerCountry();
    Country* owner = CurrentOwner();
    auto capital = player ? player->Capital() : nullptr;
    if (!owner || !capital)
    {
        countryHandler->Deselect();
        return;
    }
    Region* target = targetRegion;
    battleHandler->StartBattle(capital.get(), player, target, owner);
    countryHandler->Deselect();
}

// The checks run from free to costly: owner, then CanStartRebel, then payment. Spend comes last so
// that a refused rebellion costs nothing, and a failed payment starts nothing.
void PlayerBattleHandler::StartRebellion()
{
    if (!targetRegion) return;
    Country* owner = CurrentOwner();
    if (!owner)
    {
        countryHandler->Deselect();
        return;
    }
    if (!rebellionHandler->CanStartRebel(targetRegion)) return;
    // The price of this very purchase, whatever the label showed last.
    Rebellion::Rebel* running = rebellionHandler->GetRebel(targetRegion);
    // A rebellion already running in the region is priced from its own state, a new one from 0.
    const float price =
        running ? rebellionHandler->GetRebelPrice(*running) : rebellionHandler->GetRebelPrice(0.f);
    rebelPrice = Currency::ResourceValue(Currency::ResourceType::Soft, Base::BigNumber(price));
    auto* wallet = Currency::Wallet::Instance();
    if (!wallet || !wallet->Spend(rebelPrice)) return;
    rebellionHandler->StartRebellion(owner, targetRegion, RebellionHandler::PURCHASE_PERCENTS);
}

// Called from selection, region changes, rebellion events and the wallet, often with the menu
// closed, hence the guard at the top.
void PlayerBattleHandler::UpdateRebelInfo()
{
    if (!attackMenu || !attackMenu->Owner().ActiveSelf() || !targetRegion) return;
    float price = 0;
    float fill = 0;
    int percents = 0;
    if (selectedRebellion)
    {
        price = rebellionHandler->GetRebelPrice(*selectedRebellion);
        percents = selectedRebellion->Percents();
        // The image takes a fraction and the label whole percents: 25 gives a fill of 0.25 and the
        // text "25%". Without a rebellion both show zero.
        fill = float(percents) / 100.f;
    }
    else
        price = rebellionHandler->GetRebelPrice(0.f);
    rebelPrice = Currency::ResourceValue(Currency::ResourceType::Soft, Base::BigNumber(price));
    if (auto* image = attackMenu->RebelFill()) image->FillAmount = fill;
    if (auto* label = attackMenu->RebelPercents()) label->SetText(engine::Format("{0}%", percents));
    auto* wallet = Currency::Wallet::Instance();
    // Needs a wallet, enough money and a region that can rebel. The price turns red if any of
    // these fails, so red does not always mean too little money.
    const bool usable =
        wallet && wallet->IsEnough(rebelPrice) && rebellionHandler->CanStartRebel(targetRegion);
    if (auto* button = attackMenu->StartRebellion()) button->Interactable = usable;
    if (auto* label = attackMenu->RebelPrice())
    {
        label->SetText(engine::Format("{0}<sprite=0>", rebelPrice.Value().ToString()));
        label->TextColor = usable ? engine::Color(1, 1, 1, 1) : engine::Color(1, 0, 0, 1);
    }
}
} // namespace Tavrin::Gameplay::Controllers
