/*
 * The income is worked out when something changes and only paid out on a tick. Selecting a
 * country, a change in that country or a new multiplier leads to UpdateIncome, which stores the
 * result in _income and raises it; Tick adds the stored amount to the wallet.
 */
#include "conquest/economy/IncomeHandler.h"

#include "conquest/currency/Wallet.h"
#include "conquest/player/PlayerCountryHandler.h"
#include "engine/Fields.h"
#include "framework/economy/BalanceMaster.h"
#include "world/model/UnitLoader.h"

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(IncomeHandler, "Tavrin.Gameplay.Controllers.IncomeHandler")

void IncomeHandler::BindFields(engine::FieldReader& r)
{
    TickableEntity::BindFields(r);
    r.Field("tickDelay", tickDelay);
}

void IncomeHandler::Initialize(EntitySystem* entitySystem)
{
    playerCountryHandler = entitySystem->GetEntityComponent<PlayerCountryHandler>(true);
    _selected = playerCountryHandler->OnPlayerCountrySelected.Subscribe([this](Countries::ICountry* c)
                                                                        { PlayerCountrySelected(c); });
    // Loaded before the selection below, because UpdateIncome looks up each building's income in
    // this list.
    buildingDatas = Utils::UnitLoader::BuildingData();
    // A handler that comes after the player's country in the list still follows it.
    if (Countries::ICountry* country = playerCountryHandler->PlayerCountry()) PlayerCountrySelected(country);
}

void IncomeHandler::Tick()
{
    // Until a country is chosen nothing is paid.
    if (!playerCountryHandler || !playerCountryHandler->PlayerCountry()) return;
    if (auto* wallet = Currency::Wallet::Instance()) wallet->Add(Currency::ResourceType::Soft, _income);
}

void IncomeHandler::PlayerCountrySelected(Countries::ICountry* country)
{
    // Dropped first, so that the previous country's changes no longer rewrite the income.
    _countryChanged.Disconnect();
    if (auto* notifier = dynamic_cast<Base::IChangeNotifier*>(country))
        _countryChanged = notifier->OnChanged().Subscribe(
            [this](Base::IChangeNotifier* n)
            {
                if (auto* c = dynamic_cast<Countries::ICountry*>(n)) UpdateIncome(c);
            });
    UpdateIncome(country);
}

void IncomeHandler::SetIncomeMultiplier(float factor, Countries::ICountry* country)
{
    incomeMultiplier = factor;
    UpdateIncome(country);
}

void IncomeHandler::UpdateIncome(Countries::ICountry* country)
{
    Base::BigNumber sum(0.f);
    if (country)
        for (auto& region : country->Regions())
            for (auto& building : region->Buildings())
            {
                const int level = building->Level();
                if (level == 0) continue;
                for (auto& data : buildingDatas)
                    if (data && data->Key() == building->Key())
                    {
                        sum += data->GetIncome(level);
                        // One entry per building: a second entry with the same key adds nothing.
                        break;
                    }
            }
    const float x = PlayerCountryHandler::BalanceArgument(
        playerCountryHandler ? playerCountryHandler->PlayerCountry() : country);
    // With a sum of 50, a law value of 1.5 and a multiplier of 2, the factor is 3 and each tick
    // pays 150. A null country gives a sum of 0, which is still raised.
    const float factor = Base::BalanceMaster::GetValue(INCOME_MULT, x) * incomeMultiplier;
    _income = factor == 1.f ? sum : sum * factor;
    OnIncomeChanged.Raise(_income);
}
} // namespace Tavrin::Gameplay::Controllers
