#pragma once
// Pays the player's soft currency once a second: the buildings' own income at their levels times the
// "incomemult" law at the balance argument, recomputed whenever the player's country changes.
#include "engine/Event.h"
#include "framework/economy/BigNumber.h"
#include "framework/runtime/TickableEntity.h"
#include "world/model/GenerationData.h"
#include "world/model/Interfaces.h"

#include <memory>
#include <vector>

namespace Tavrin::Gameplay::Controllers
{
class PlayerCountryHandler;

class IncomeHandler : public TickableEntity, public IEntityComponentInit
{
    // Registered under its own type only: every interval component shares the TickableEntity base.
    ENGINE_TYPE(IncomeHandler, engine::Reflected)
public:
    static constexpr const char* INCOME_MULT = "incomemult";

    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    float TickTime() const override { return tickDelay; }
    void Tick() override;

    void PlayerCountrySelected(Countries::ICountry* country);
    void SetIncomeMultiplier(float factor, Countries::ICountry* country);
    void UpdateIncome(Countries::ICountry* country);

    const Base::BigNumber& Income() const { return _income; }
    float IncomeMultiplier() const { return incomeMultiplier; }

    engine::Event<const Base::BigNumber&> OnIncomeChanged;

    float tickDelay = 1;

private:
    float incomeMultiplier = 1;
    Base::BigNumber _income;
    PlayerCountryHandler* playerCountryHandler = nullptr;
    std::vector<std::shared_ptr<Planet::GenerationBuildingData>> buildingDatas;
    engine::ScopedConnection _selected;
    engine::ScopedConnection _countryChanged;
};
} // namespace Tavrin::Gameplay::Controllers
