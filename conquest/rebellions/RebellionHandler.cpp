/*
 * Runs the rebellions, at most one per region, from purchase to end. StartRebellion strengthens
 * the region's existing rebellion or adds a new one with a randomly picked army as its target.
 * Tick weakens each rebellion, rolls for a loss through the rebel's own event, which leads to
 * LossStep, and removes those that have run out. The attack menu's rows are animated to show which
 * army is the target, and the static RebellionEvents tell other code about each change.
 */
#include "conquest/rebellions/RebellionHandler.h"

#include "conquest/events/EventManager.h"
#include "conquest/player/PlayerCountryHandler.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "framework/economy/BalanceMaster.h"
#include "framework/runtime/SystemHandler.h"
#include "framework/ui/UIService.h"
#include "world/model/GameplayContracts.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <algorithm>

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(RebellionHandler, "Tavrin.Gameplay.Controllers.RebellionHandler")

using Rebellion::RebellionEvents;

void RebellionHandler::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("tickTime", tickTime);
    r.Field("rebelPrice", rebelPrice);
    r.Field("lossPercent", lossPercent);
}

void RebellionHandler::Initialize(EntitySystem* entitySystem)
{
    _connections.Clear();
    // Initialising again discards the running rebellions without raising their stop event.
    rebels.clear();
    _playerCountryHandler = nullptr;
    entitySystem->TryGetEntityComponent(_playerCountryHandler, true);
    if (SystemHandler* systems = entitySystem->Systems())
    {
        Planet::CountryHandler* registry = nullptr;
        if (auto* planet = systems->GetSystemOfType<Planet::PlanetSystem>();
            planet && planet->TryGetEntityComponent(registry))
            _connections += registry->OnRegionSelected.Subscribe([this](Country* c, Region* r, float angle)
                                                                 { RegionSelected(c, r, angle); });
        // Rows already set are kept; the search through the menu is a fallback.
        if (unitInfos.empty())
            if (auto* ui = systems->GetSystemOfType<UI::UIService>())
                if (auto* menu = ui->GetElementByType<UI::AttackMenuBase>())
                    if (auto* card = menu->RegionInfo()) SetUnitInfos(card->UnitInfos());
    }
}

void RebellionHandler::SetUnitInfos(std::vector<UI::UnitInfoBase*> rows)
{
    unitInfos.clear();
    for (auto* row : rows)
        unitInfos.emplace_back(row);
}

// Worked out anew at each call, so the multiplier follows the player's present country.
float RebellionHandler::CostMultiplier() const
{
    const Country* player = _playerCountryHandler ? _playerCountryHandler->PlayerCountry() : nullptr;
    return Base::BalanceMaster::GetValue("costmult", PlayerCountryHandler::BalanceArgument(player));
}

float RebellionHandler::GetPriceMultiplier(float currentPercent) const
{
    return CostMultiplier() * Base::BalanceMaster::GetValue("rebellionmult", currentPercent);
}

float RebellionHandler::GetRebelPrice(float x) const
{
    return rebelPrice.GetValue(x) * GetPriceMultiplier(x);
}

float RebellionHandler::GetRebelPrice(const Rebel& rebel) const
{
    const float s = float(rebel.Percents());
    return rebelPrice.GetValue(s) * CostMultiplier() * GetPriceMultiplier(s / 100.f);
}

// Armies at levels 0 and 0 give false, 0 and 2 give true. StartRebellion does not ask this itself,
// so the caller has to.
bool RebellionHandler::CanStartRebel(const Region* region) const
{
    if (!region) return false;
    int total = 0;
    for (auto& army : region->Armies())
        if (army) total += army->Level();
    return total > 0;
}

RebellionHandler::Rebel* RebellionHandler::GetRebel(const Region* region) const
{
    for (auto& rebel : rebels)
        if (rebel->Region == region) return rebel.get();
    return nullptr;
}

std::optional<std::string> RebellionHandler::RandomArmyKey(const Region& region) const
{
    std::vector<std::string> keys;
    for (auto& army : region.Armies())
        if (army && army->Level() > 0) keys.push_back(army->Key());
    // An empty list has no valid index to draw, so it must leave before the random pick.
    if (keys.empty()) return std::nullopt;
    return keys[size_t(engine::Engine::Current().GetRandom().Range(0, int(keys.size())))];
}

void RebellionHandler::Animate(const std::string& key)
{
    for (auto& row : unitInfos)
        if (row && row->Key() == key)
        {
            row->AnimateLosses(true);
            return;
        }
}

void RebellionHandler::StopAnimations()
{
    for (auto& row : unitInfos)
        if (row) row->AnimateLosses(false);
}

void RebellionHandler::StartRebellion(Country* country, Region* region, int startPercent)
{
    if (!region) return;
    // A second purchase keeps the rebellion and its target army: strength 30 plus 10 gives 40. It
    // raises the purchase event, whereas a new rebellion raises the started event instead.
    if (Rebel* existing = GetRebel(region))
    {
        existing->SetPercents(existing->Percents() + startPercent);
        RebellionEvents::OnRebellionTick().Raise(this);
        RebellionEvents::OnRebellionPurchase().Raise(existing);
        return;
    }
    auto rebel = std::make_unique<Rebel>(country, region, startPercent, lossPercent);
    // The pointer stays valid after the move below, and when the vector grows, because the list
    // owns the rebel through a unique_ptr.
    Rebel* raw = rebel.get();
    // The rebel lives in the list as long as its hook, so the hook needs no release of its own.
    raw->OnTwentyPercentsPassed.Subscribe([this](Rebel* r) { LossStep(*r); });
    rebels.push_back(std::move(rebel));
    // Stays empty when no army has a level left; LossStep then tries to pick one again.
    raw->SetArmyKey(RandomArmyKey(*region));
    if (raw->ArmyKey()) Animate(*raw->ArmyKey());
    RebellionEvents::OnRebellionStarted().Raise(raw);
    EventSystem::EventManager::RaiseEvent(
        EventSystem::EventData(this, EventSystem::EventType::Rebellion, {{"rebel", raw}}));
}

void RebellionHandler::Tick()
{
    engine::Random& random = engine::Engine::Current().GetRandom();
    // Runs backwards, so erasing entry i does not shift the entries still to be visited.
    for (size_t i = rebels.size(); i-- > 0;)
    {
        Rebel& rebel = *rebels[i];
        rebel.SetPercents(rebel.Percents() - 1);
        const int roll = random.Range(0, 100);
        // Despite its name, the event depends on this roll and not on strength lost. With a
        // lossPercent of 1 the rolls 0 and 1 raise it. It comes before the end check, so a
        // rebellion's last tick can still cost an army a level.
        if (rebel.lossPercent >= float(roll)) rebel.OnTwentyPercentsPassed.Raise(&rebel);
        // Keeps an ended rebel alive until the tick event below has been raised, although it has
        // left the list by then.
        std::unique_ptr<Rebel> removed;
        if (rebel.Percents() <= 0)
        {
            // The rebel is still in the list here, so listeners can find it through GetRebel;
            // StopRebellion raises the same event after removal.
            RebellionEvents::OnRebellionStopped().Raise(&rebel);
            removed = std::move(rebels[i]);
            rebels.erase(rebels.begin() + std::ptrdiff_t(i));
        }
        RebellionEvents::OnRebellionTick().Raise(this);
    }
}

void RebellionHandler::LossStep(Rebel& rebel)
{
    StopAnimations();
    if (!rebel.Region) return;
    if (!rebel.ArmyKey()) rebel.SetArmyKey(RandomArmyKey(*rebel.Region));
    if (rebel.ArmyKey())
        for (auto& army : rebel.Region->Armies())
            if (army && army->Key() == *rebel.ArmyKey())
            {
                // The target may have dropped to level 0 since it was picked, hence the lower
                // bound.
                army->SetLevel(std::max(army->Level() - 1, 0));
                break;
            }
    // Picked after the loss, so an army that just fell to 0 is not chosen. A lone army at level 2
    // goes to 1 and stays the target; at the next step it goes to 0, nothing is picked and the
    // rows stay still.
    const auto next = RandomArmyKey(*rebel.Region);
    if (!next) return;
    Animate(*next);
    rebel.SetArmyKey(next);
}

void RebellionHandler::StopRebellion(Region* region)
{
    auto it = std::find_if(rebels.begin(), rebels.end(), [&](auto& r) { return r->Region == region; });
    if (it == rebels.end()) return;
    // Taken out before the event, so listeners no longer find the rebellion by region, while this
    // local keeps the object alive until they are done.
    std::unique_ptr<Rebel> rebel = std::move(*it);
    rebels.erase(it);
    RebellionEvents::OnRebellionStopped().Raise(rebel.get());
}

// Shows the target again when its region is selected, since the rows are looked up by army key
// alone.
void RebellionHandler::RegionSelected(Country* /*country*/, Region* region, float /*angle*/)
{
    if (Rebel* rebel = GetRebel(region))
        if (rebel->ArmyKey()) Animate(*rebel->ArmyKey());
}
} // namespace Tavrin::Gameplay::Controllers
