#pragma once
// The upgrade menu's driver for the player's own regions: lists the selected region's buildings and
// armies with prices, income and captions, raises a unit one level for soft currency or after a
// rewarded advert ("unit_upgrade"), raises the upgrade events the bus turns into codes, and keeps the
// top panel's upgrade hint current.
//
// An advert's reward arrives later, when the menu may show another region or the unit may have changed
// hands: the request keeps the unit it was made for and upgrades it only if it is still the player's
// and still below its maximum.
#include "engine/Event.h"
#include "framework/adverts/AdRequest.h"
#include "framework/runtime/EntitySystem.h"
#include "framework/ui/UpgradeMenuBase.h"
#include "world/model/GenerationData.h"
#include "world/model/Interfaces.h"
#include "world/model/UpgradeCostsContract.h"

#include <memory>
#include <string>
#include <vector>

namespace Tavrin::UI
{
class TopPanelBase;
}

namespace Tavrin::Gameplay::Planet
{
class CountryHandler;
}

namespace Tavrin::Gameplay::Controllers
{
class PlayerCountryHandler;

class UpgradeHandler : public UpgradeCosts,
                       public IEntityComponentInit,
                       public IEntityComponentDisable,
                       public SDK::IRewardADRequestable
{
    // Found also by the marks' contract type.
    ENGINE_TYPE(UpgradeHandler, UpgradeCosts)
public:
    using Country = Countries::ICountry;
    using Region = Countries::IRegion;
    using Unit = Countries::IUnit;
    using UnitList = std::vector<std::shared_ptr<Unit>>;
    using Data = Planet::IGenerationData;
    static constexpr const char* PLACEMENT = "unit_upgrade";
    static constexpr const char* COST_MULT = "costmult";
    // A capital unit at this level keeps the hint on whatever the wallet holds.
    static constexpr int HINT_LEVEL = 6;

    void Initialize(EntitySystem* entitySystem) override;
    void Disable() override;

    void OnRegionSelected(Country* country, Region* region, float angle);
    void OnRegionDeselected(Country* country, Region* region);
    void OnWalletChanged();

    const Data* GetGenerationData(const Unit& unit) const;
    float GetPrice(const Data& data, int level) const;
    // The cheapest next building level of the region; the largest float when none can be upgraded.
    float GetMinCost(const Region& region) const override;
    bool CanPaySoft(float price) const override { return CanPay(price); }
    // The cheapest unit of the kind among the listed ones ("military": armies), the later one on a tie.
    float GetMinUpgradeItem(const std::string& type, UI::UpgradeItemBase*& item) const;

    void UpdateUI();
    void UpdateCanBuyUI();
    void Upgrade(int index, bool byAD);
    void SelectAttackMenu();
    void SelectUpgradeMenu();

    const UnitList& Units() const { return units; }
    Region* SelectedRegion() const { return selectedRegion; }
    bool MenuOn() const;

    engine::Event<const std::shared_ptr<SDK::AdRequest>&>& OnRewardADRequest() override
    {
        return _onRewardADRequest;
    }

    engine::Event<const std::string&, bool> OnUnitMaxUpgrade;
    engine::Event<const std::string&, bool> OnUnitUpgrade;
    engine::Event<const std::string&, Unit*, Region*> OnBuildingUpgrade;
    engine::Event<const std::string&, Region*> OnArmyCapitalUpgrade;
    engine::Event<const std::string&, Unit*, Region*> OnArmyUpgrade;
    engine::Event<> OnRegionBuildingsMaxUpgrade;
    engine::Event<> OnRegionArmiesMaxUpgrade;

    // Texts of the rows.
    static std::string Caption(int level, int maxLevel);
    static std::string PriceText(float price);
    static std::string IncomeText(float income);

private:
    static UnitList UnitsOf(const Region& region);
    static bool IsArmy(const Unit& unit);
    void UpgradeUnit(const UnitList& list, const Data& data, int index, Region* region);
    bool IsCapitalUnit(const Unit* unit);
    const UnitList& CapitalUnits();
    Country* PlayerCountry() const;
    bool CanPay(float price) const;

    UI::UpgradeMenuBase* upgradePanel = nullptr;
    UI::TopPanelBase* topPanel = nullptr;
    UnitList units;
    UnitList playerCountryUnits;
    std::vector<std::shared_ptr<Planet::GenerationBuildingData>> buildingDatas;
    std::vector<std::shared_ptr<Planet::GenerationArmyData>> armyDatas;
    int armyIndex = 0;
    Planet::CountryHandler* countryHandler = nullptr;
    PlayerCountryHandler* playerCountryHandler = nullptr;
    Region* selectedRegion = nullptr;
    engine::Event<const std::shared_ptr<SDK::AdRequest>&> _onRewardADRequest;
    engine::ConnectionBag _connections;
    engine::ScopedConnection _walletChanged;
    engine::ScopedConnection _regionChanged;
};
} // namespace Tavrin::Gameplay::Controllers
