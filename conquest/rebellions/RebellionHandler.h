#pragma once
// Rebellions bought in foreign regions: each purchase adds strength (capped at 100), the strength falls
// by one every tick, and while it lasts the region's armies lose a level now and then, one army at a
// time. A rebellion ends at strength 0 or when a battle is requested on its region. Nothing is saved.
#include "framework/economy/Progression.h"
#include "framework/runtime/TickableEntity.h"
#include "framework/ui/AttackMenuBase.h"
#include "world/model/Interfaces.h"
#include "world/model/Rebel.h"

#include <memory>
#include <optional>
#include <vector>

namespace Tavrin::Gameplay::Planet
{
class CountryHandler;
}

namespace Tavrin::Gameplay::Controllers
{
class PlayerCountryHandler;

class RebellionHandler : public TickableEntity, public IEntityComponentInit, public IEntityComponentDisable
{
    ENGINE_TYPE(RebellionHandler, TickableEntity)
public:
    using Country = Countries::ICountry;
    using Region = Countries::IRegion;
    using Rebel = Rebellion::Rebel;
    // A purchase from the attack menu adds this much strength.
    static constexpr int PURCHASE_PERCENTS = 10;

    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    void Disable() override { _connections.Clear(); }
    float TickTime() const override { return float(tickTime); }
    void Tick() override;

    void StartRebellion(Country* country, Region* region, int startPercent);
    void StopRebellion(Region* region);
    bool CanStartRebel(const Region* region) const;
    Rebel* GetRebel(const Region* region) const;
    bool HasRebellionFor(const Region* region) const { return GetRebel(region) != nullptr; }
    float GetRebelPrice(const Rebel& rebel) const;
    float GetRebelPrice(float x) const;
    float GetPriceMultiplier(float currentPercent) const;
    void RegionSelected(Country* country, Region* region, float angle);
    const std::vector<std::unique_ptr<Rebel>>& Rebels() const { return rebels; }
    // The attack menu's rows, found at initialisation when the scene names none.
    void SetUnitInfos(std::vector<UI::UnitInfoBase*> rows);

    int tickTime = 1;
    Base::Progression rebelPrice;
    float lossPercent = 1;

private:
    void LossStep(Rebel& rebel);
    std::optional<std::string> RandomArmyKey(const Region& region) const;
    void Animate(const std::string& key);
    void StopAnimations();
    float CostMultiplier() const;

    std::vector<engine::Ref<UI::UnitInfoBase>> unitInfos;
    std::vector<std::unique_ptr<Rebel>> rebels;
    PlayerCountryHandler* _playerCountryHandler = nullptr;
    engine::ConnectionBag _connections;
};
} // namespace Tavrin::Gameplay::Controllers
