#pragma once
// The heads-up display driver, as far as the player's country and its income go: once a second it
// refreshes the income text and turns the calendar; on every income change it rewrites the capital's
// army levels, the region count and the income of the top panel. It also drives the nuke button's
// cooldown every second, wires the nuke buttons and swaps the button for the aiming bar while aiming.
#include "framework/economy/BigNumber.h"
#include "framework/runtime/TickableEntity.h"
#include "world/model/GenerationData.h"

#include <memory>
#include <string>
#include <vector>

namespace Tavrin::UI
{
class MainPanelBase;
class NukePanelBase;
class TopPanelBase;
} // namespace Tavrin::UI

namespace Tavrin::Gameplay::Controllers
{
class IncomeHandler;
class NukeController;
class PlayerCountryHandler;

class UIHandler : public TickableEntity, public IEntityComponentInit
{
    // Registered under its own type only: every interval component shares the TickableEntity base.
    ENGINE_TYPE(UIHandler, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    float TickTime() const override { return 1.f; }
    void Tick() override;
    void UpdateIncome(const Base::BigNumber& income);
    void OnNukeSelectionChanged(bool aiming);

    // "+" and the income's display text and "/s".
    static std::string IncomeText(const Base::BigNumber& income);

    // Scene data: the army kinds shown in the top panel, in display order.
    std::vector<std::shared_ptr<Planet::GenerationArmyData>> armiesData;

private:
    void WireNuke(EntitySystem* entitySystem);

    UI::TopPanelBase* topPanel = nullptr;
    UI::MainPanelBase* mainPanel = nullptr;
    UI::NukePanelBase* nukePanel = nullptr;
    NukeController* nukeController = nullptr;
    engine::ConnectionBag _nukeConnections;
    IncomeHandler* incomeHandler = nullptr;
    PlayerCountryHandler* playerCountryHandler = nullptr;
    engine::ScopedConnection _incomeChanged;
};
} // namespace Tavrin::Gameplay::Controllers
