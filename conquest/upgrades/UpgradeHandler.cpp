/*
 * Runs the region upgrade menu and carries out upgrades. Selecting a region of the player's copies
 * its units into `units`, and UpdateUI turns them into rows that remember their position in that
 * list. A row's button comes back through Upgrade, which takes the price from the wallet or asks
 * for an advert; both ways end in UpgradeUnit, which raises the level and then the events. Wallet
 * changes redraw an open menu and refresh the top panel's arrow, which depends on the capital's
 * units. Initialize has to run first, and Disable cuts the subscriptions.
 */
#include "conquest/upgrades/UpgradeHandler.h"

#include "conquest/currency/Wallet.h"
#include "conquest/player/PlayerCountryHandler.h"
#include "framework/economy/BalanceMaster.h"
#include "framework/economy/BigNumber.h"
#include "framework/ui/TopPanelBase.h"
#include "framework/ui/UIService.h"
#include "world/model/GameplayContracts.h"
#include "world/model/UnitLoader.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <algorithm>
#include <limits>

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(UpgradeHandler, "Tavrin.Gameplay.Controllers.UpgradeHandler")

using Currency::ResourceType;
using Currency::Wallet;

void UpgradeHandler::Initialize(EntitySystem* entitySystem)
{
    // Dropping the old connections first keeps a second Initialize from subscribing to the country
    // handler twice.
    _connections.Clear();
    SystemHandler* systems = entitySystem->Systems();
    if (auto* ui = systems ? systems->GetSystemOfType<UI::UIService>() : nullptr)
    {
        upgradePanel = ui->GetElementByType<UI::UpgradeMenuBase>();
        topPanel = ui->GetElementByType<UI::TopPanelBase>();
    }
    auto* planet = systems ? systems->GetSystemOfType<Planet::PlanetSystem>() : nullptr;
    if (planet && planet->TryGetEntityComponent(countryHandler))
    {
        _connections += countryHandler->OnRegionSelected.Subscribe([this](Country* c, Region* r, float angle)
                                                                   { OnRegionSelected(c, r, angle); });
        _connections += countryHandler->OnRegionDeselected.Subscribe([this](Country* c, Region* r)
                                                                     { OnRegionDeselected(c, r); });
    }
    if (auto* wallet = Wallet::Instance())
        _walletChanged =
            wallet->OnDataChanged().Subscribe([this](SaveLoad::ISaveSubject*) { OnWalletChanged(); });
    // Reset first, so a lookup that finds nothing does not leave the pointer of an earlier run.
    // PlayerCountry() then answers null.
    playerCountryHandler = nullptr;
    entitySystem->TryGetEntityComponent(playerCountryHandler, true);
    buildingDatas = Utils::UnitLoader::BuildingData();
    armyDatas = Utils::UnitLoader::ArmyData();
}

void UpgradeHandler::Disable()
{
    // The wallet outlives the scene.
    _walletChanged.Disconnect();
    _connections.Clear();
    _regionChanged.Disconnect();
}

UpgradeHandler::Country* UpgradeHandler::PlayerCountry() const
{
    return playerCountryHandler ? playerCountryHandler->PlayerCountry() : nullptr;
}

bool UpgradeHandler::MenuOn() const
{
    return upgradePanel && upgradePanel->Owner().ActiveSelf();
}

// Buildings come first and armies after them, and `armyIndex` relies on this order: with two
// buildings, index 2 is the first army.
UpgradeHandler::UnitList UpgradeHandler::UnitsOf(const Region& region)
{
    UnitList list;
    for (auto& b : region.Buildings())
        list.push_back(b);
    for (auto& a : region.Armies())
        list.push_back(a);
    return list;
}

bool UpgradeHandler::IsArmy(const Unit& unit)
{
    return dynamic_cast<const Countries::IArmy*>(&unit) != nullptr;
}

void UpgradeHandler::OnRegionSelected(Country* country, Region* region, float /*angle*/)
{
    Country* player = PlayerCountry();
    // The menu opens only for the player's own regions, and not while a nuke target is being
    // picked, when a click on a region has another meaning.
    if (!player || !region || country != player || NukeSelection::IsSelecting()) return;
    if (upgradePanel) upgradePanel->Owner().SetActive(true);
    units = UnitsOf(*region);
    armyIndex = int(region->Buildings().size());
    // Disconnected before the type check: a region that is no notifier would otherwise leave the
    // previous region's changes redrawing the menu.
    _regionChanged.Disconnect();
    if (auto* notifier = dynamic_cast<Base::IChangeNotifier*>(region))
        _regionChanged = notifier->OnChanged().Subscribe([this](Base::IChangeNotifier*) { UpdateUI(); });
    selectedRegion = region;
    if (upgradePanel)
    {
        // The capital opens in attack mode on tab 1, and other regions open in defend mode on tab
        // 0.
        if (auto capital = player->Capital(); capital.get() == region)
        {
            upgradePanel->SetAttackMode();
            SelectAttackMenu();
        }
        else
        {
            upgradePanel->SetDefendMode();
            SelectUpgradeMenu();
        }
    }
    UpdateUI();
}

void UpgradeHandler::OnRegionDeselected(Country* /*country*/, Region* /*region*/)
{
    // Only the panel and the redraws stop here; `units` and `selectedRegion` keep their values
    // until the next selection.
    if (upgradePanel) upgradePanel->Owner().SetActive(false);
    _regionChanged.Disconnect();
}

void UpgradeHandler::OnWalletChanged()
{
    // The rows are redrawn only while they can be seen. The arrow lies outside the menu, so it is
    // refreshed either way.
    if (MenuOn()) UpdateUI();
    UpdateCanBuyUI();
    OnCostsChanged.Raise();
}

// Armies and buildings are searched in separate lists, so a key used in both finds the right kind.
// Null means a unit without balance data, which callers must skip. The result belongs to the lists
// filled in Initialize, so the caller must not delete it.
const UpgradeHandler::Data* UpgradeHandler::GetGenerationData(const Unit& unit) const
{
    if (IsArmy(unit))
    {
        for (auto& d : armyDatas)
            if (d && d->Key() == unit.Key()) return d.get();
        return nullptr;
    }
    for (auto& d : buildingDatas)
        if (d && d->Key() == unit.Key()) return d.get();
    return nullptr;
}

// `level` is the unit's present level, the one the upgrade starts from. The table price is scaled
// by the balance multiplier: 100 with a multiplier of 1.5 gives 150.
float UpgradeHandler::GetPrice(const Data& data, int level) const
{
    return data.GetPrice(level) *
           Base::BalanceMaster::GetValue(COST_MULT, PlayerCountryHandler::BalanceArgument(PlayerCountry()));
}

bool UpgradeHandler::CanPay(float price) const
{
    const Wallet* wallet = Wallet::Instance();
    return wallet && wallet->IsEnough(ResourceType::Soft, Base::BigNumber(price));
}

// Units at their maximum and units without data are passed over. If none is left, the result is
// the largest float, which a caller has to read as "nothing to upgrade".
float UpgradeHandler::GetMinCost(const Region& region) const
{
    float best = std::numeric_limits<float>::max();
    for (auto& b : region.Buildings())
        if (const Data* data = GetGenerationData(*b); data && b->Level() < data->MaxLevel())
            best = std::min(best, GetPrice(*data, b->Level()));
    return best;
}

// Finds the cheapest unit of one tab and its row there. `position` counts rows of that tab only,
// not places in `units`. With no candidate the price is 0 and `item` is null; `item` is also null
// without a panel.
float UpgradeHandler::GetMinUpgradeItem(const std::string& type, UI::UpgradeItemBase*& item) const
{
    const bool armies = type == UI::UpgradeMenuBase::MILITARY;
    int count = 0, position = -1;
    float best = 0;
    for (auto& unit : units)
    {
        if (IsArmy(*unit) != armies) continue;
        // A unit without balance data has no row, so it neither counts nor competes.
        const Data* data = GetGenerationData(*unit);
        if (!data) continue;
        const float price = GetPrice(*data, unit->Level());
        // The first candidate is taken whatever its price, as `best` starts at 0. On a tie the
        // later row wins: prices 30, 20 and 20 give position 2.
        if (position < 0 || price <= best)
        {
            best = price;
            position = count;
        }
        ++count;
    }
    item = upgradePanel && position >= 0 ? upgradePanel->GetItem(type, position) : nullptr;
    return best;
}

std::string UpgradeHandler::Caption(int level, int maxLevel)
{
    // Tested before the maximum, so a unit not yet bought reads "BUY" whatever its maximum is.
    if (level == 0) return "BUY";
    if (level >= maxLevel) return "MAX LVL.";
    return "UPGRADE";
}

std::string UpgradeHandler::PriceText(float price)
{
    return Base::BigNumber(price).ToString() + "<sprite=\"icons\" index=0>";
}

std::string UpgradeHandler::IncomeText(float income)
{
    return "+" + Base::BigNumber(income).ToString() + " <sprite=0>/s";
}

void UpgradeHandler::UpdateUI()
{
    std::vector<UI::UpgradeData> buildings, army;
    const float x = PlayerCountryHandler::BalanceArgument(PlayerCountry());
    // The row keeps `i`, its place in `units`, not its place on the tab. Skipped units would make
    // the two differ, and Upgrade uses the number directly as an index into `units`.
    for (size_t i = 0; i < units.size(); ++i)
    {
        const Unit& unit = *units[i];
        const Data* data = GetGenerationData(unit);
        // A kind without balance data gets no row.
        if (!data) continue;
        const int level = unit.Level(), maxLevel = data->MaxLevel();
        std::string income;
        auto* building = dynamic_cast<const Planet::GenerationBuildingData*>(data);
        // Income is shown only for buildings already bought; armies and level 0 buildings get an
        // empty text.
        if (!IsArmy(unit) && level > 0 && building)
            income = IncomeText(building->GetIncome(level) * Base::BalanceMaster::GetValue("incomemult", x));
        const bool atMax = level >= maxLevel;
        // No price is asked for beyond the last level. Such a row has an empty price text, and its
        // last argument is true without asking the wallet.
        const float price = atMax ? 0.f : GetPrice(*data, level);
        UI::UpgradeData row(
            int(i), data->Icon(), data->DisplayName(), level, maxLevel, income,
            [this](int index, bool byAd) { Upgrade(index, byAd); }, Caption(level, maxLevel),
            atMax ? std::string() : PriceText(price), atMax || CanPay(price));
        (int(i) < armyIndex ? buildings : army).push_back(std::move(row));
    }
    if (upgradePanel) upgradePanel->SetItems(buildings, army);
}

void UpgradeHandler::UpdateCanBuyUI()
{
    // Called before the player check so that the cached list is emptied when there is no player.
    const UnitList& capitalUnits = CapitalUnits();
    if (!PlayerCountry()) return;
    bool any = false;
    for (auto& unit : capitalUnits)
    {
        const Data* data = GetGenerationData(*unit);
        // A unit that has reached HINT_LEVEL lights the arrow whatever the wallet holds; below
        // that level its next upgrade has to be affordable.
        if (data && (unit->Level() >= HINT_LEVEL || CanPay(GetPrice(*data, unit->Level()))))
        {
            any = true;
            break;
        }
    }
    if (topPanel) topPanel->SetActiveArrow(any);
}

void UpgradeHandler::Upgrade(int index, bool byAD)
{
    if (index < 0 || size_t(index) >= units.size()) return;
    // A shared copy, so the unit outlives a change of `units` while an advert is running.
    std::shared_ptr<Unit> unit = units[size_t(index)];
    const Data* data = GetGenerationData(*unit);
    if (!data || unit->Level() >= data->MaxLevel()) return;
    if (!byAD)
    {
        Wallet* wallet = Wallet::Instance();
        // A refused spend ends the upgrade with nothing changed. The wallet raises its event
        // inside Spend, so an open menu is first redrawn with the old level, and UpgradeUnit then
        // redraws it with the new one.
        if (wallet && wallet->Spend(ResourceType::Soft, Base::BigNumber(GetPrice(*data, unit->Level()))))
            UpgradeUnit(units, *data, index, selectedRegion);
        return;
    }
    // With nobody to serve the advert, no request is made.
    if (!_onRewardADRequest.HasListeners()) return;
    auto request = std::make_shared<SDK::AdRequest>(PLACEMENT);
    // The unit, its data and its region as they are now; the menu may show another region by then.
    Region* region = selectedRegion;
    request->OnReward = [this, unit, data, region]
    {
        // While the advert runs the region may change hands, and the unit may reach its maximum or
        // leave the region. Each is checked again at the reward, and a failed check drops it
        // without an upgrade.
        Country* player = PlayerCountry();
        if (!player || !region || player->GetRegion(region->Key()).get() != region) return;
        if (unit->Level() >= data->MaxLevel()) return;
        // The list is built anew and the unit is found by identity, because the index from the
        // click refers to what the menu showed then.
        const UnitList list = UnitsOf(*region);
        auto it = std::find(list.begin(), list.end(), unit);
        if (it == list.end()) return;
        UpgradeUnit(list, *data, int(it - list.begin()), region);
    };
    _onRewardADRequest.Raise(request);
}

const UpgradeHandler::UnitList& UpgradeHandler::CapitalUnits()
{
    // Taken afresh: the approval gives the capital its buildings after the country is announced.
    Country* player = PlayerCountry();
    auto capital = player ? player->Capital() : nullptr;
    // The returned reference is to this member, and the next call refills it, so callers should
    // not keep it across other calls.
    playerCountryUnits = capital ? UnitsOf(*capital) : UnitList{};
    return playerCountryUnits;
}

// Compares addresses, not keys, since a unit of the same kind in another region has the same key.
bool UpgradeHandler::IsCapitalUnit(const Unit* unit)
{
    const UnitList& capitalUnits = CapitalUnits();
    return std::any_of(capitalUnits.begin(), capitalUnits.end(),
                       [unit](const std::shared_ptr<Unit>& u) { return u.get() == unit; });
}

// Both the wallet and the advert path end here, after the checks: `index` must be valid in `list`
// and the unit below its maximum. The level rises before the first event, so listeners see the new
// one.
void UpgradeHandler::UpgradeUnit(const UnitList& list, const Data& data, int index, Region* region)
{
    // The unit and its key are copied because `list` may be `units` itself, which is refilled when
    // a region is selected.
    const std::shared_ptr<Unit> unit = list[size_t(index)];
    const std::string key = unit->Key();
    unit->SetLevel(unit->Level() + 1);
    // Settled once before the events, so that they all report the same answer.
    const bool capital = IsCapitalUnit(unit.get());
    OnUnitUpgrade.Raise(key, capital);
    if (unit->Level() >= data.MaxLevel()) OnUnitMaxUpgrade.Raise(key, capital);

    // Judged on the whole list: once every building is at its maximum, each later upgrade repeats it.
    auto allAtMax = [&](bool armies)
    {
        for (auto& u : list)
            if (IsArmy(*u) == armies)
            {
                // A kind without balance data cannot be upgraded, so it does not hold the region back.
                const Data* d = GetGenerationData(*u);
                if (d && u->Level() != d->MaxLevel()) return false;
            }
        return true;
    };
    // Both kinds are judged after each upgrade, whichever was upgraded. A region without units of
    // a kind counts as complete for that kind.
    if (allAtMax(false)) OnRegionBuildingsMaxUpgrade.Raise();
    if (allAtMax(true)) OnRegionArmiesMaxUpgrade.Raise();

    if (!IsArmy(*unit))
        OnBuildingUpgrade.Raise(key, unit.get(), region);
    else
    {
        // An army in the capital raises two events, the capital's own first and then the general
        // one.
        if (capital)
            if (Country* player = PlayerCountry()) OnArmyCapitalUpgrade.Raise(key, player->Capital().get());
        OnArmyUpgrade.Raise(key, unit.get(), region);
    }
    // An advert reward takes nothing from the wallet, so no wallet change redraws the rows for it.
    UpdateUI();
}

void UpgradeHandler::SelectAttackMenu()
{
    if (upgradePanel) upgradePanel->SelectTab(1);
}

void UpgradeHandler::SelectUpgradeMenu()
{
    if (upgradePanel) upgradePanel->SelectTab(0);
}
} // namespace Tavrin::Gameplay::Controllers
