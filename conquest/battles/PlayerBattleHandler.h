#pragma once
// Drives the attack menu: a tap on a region of another country shows its card and the rebellion block;
// the attack button fights it from the player's capital, the rebellion button buys a rebellion there.
//
// The owner is resolved when a button is used, not remembered from the tap: a region that changed hands
// since (to the player, or to no one) is neither attacked nor stirred up, and the menu closes.
#include "conquest/currency/Currency.h"
#include "framework/runtime/EntitySystem.h"
#include "framework/ui/AttackMenuBase.h"
#include "world/model/Interfaces.h"

#include <vector>

namespace Tavrin::Gameplay::Planet
{
class CountryHandler;
}
namespace Tavrin::Gameplay::Rebellion
{
class Rebel;
}

namespace Tavrin::Gameplay::Controllers
{
class BattleHandler;
class PlayerCountryHandler;
class RebellionHandler;

class PlayerBattleHandler : public IEntityComponentInit, public IEntityComponentDisable
{
    ENGINE_TYPE(PlayerBattleHandler, engine::Reflected)
public:
    using Country = Countries::ICountry;
    using Region = Countries::IRegion;

    void Initialize(EntitySystem* entitySystem) override;
    void Disable() override;

    void OnRegionSelected(Country* country, Region* region, float angle);
    void OnRegionDeselected(Country* country, Region* region);
    void UpdateRegion(Country* country, Region* region);
    void StartBattle();
    void StartRebellion();
    void UpdateRebelInfo();

    Tavrin::UI::AttackMenuBase* AttackMenu() const { return attackMenu; }
    Region* TargetRegion() const { return targetRegion; }
    Country* TargetCountry() const { return targetCountry; }
    const Currency::ResourceValue& RebelPrice() const { return rebelPrice; }

private:
    // The target's owner now, or null when the player may not act on it (no owner, or the player's own).
    Country* CurrentOwner() const;
    void Follow(Region* region);
    void Close();

    Tavrin::UI::AttackMenuBase* attackMenu = nullptr;
    Planet::CountryHandler* countryHandler = nullptr;
    PlayerCountryHandler* playerCountryHandler = nullptr;
    Region* targetRegion = nullptr;
    Country* targetCountry = nullptr;
    BattleHandler* battleHandler = nullptr;
    RebellionHandler* rebellionHandler = nullptr;
    Rebellion::Rebel* selectedRebellion = nullptr;
    Currency::ResourceValue rebelPrice{Currency::ResourceType::Soft, Base::BigNumber(0.f)};
    engine::ConnectionBag _connections;
    engine::ConnectionBag _longLived;
    engine::ScopedConnection _regionChanged;
};
} // namespace Tavrin::Gameplay::Controllers
