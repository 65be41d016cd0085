/*
 * Connects the gameplay handlers to the panels in two ways: Tick polls the values that move with
 * time, while income, selection and click events act at once. The panels come from the UI service
 * and may be missing, so each use checks for them.
 */
#include "conquest/hud/UIHandler.h"

#include "conquest/economy/IncomeHandler.h"
#include "conquest/nuke/NukeController.h"
#include "conquest/player/PlayerCountryHandler.h"
#include "engine/Fields.h"
#include "framework/ui/MainPanelBase.h"
#include "framework/ui/NukePanelBase.h"
#include "framework/ui/TopPanelBase.h"
#include "framework/ui/UIService.h"
#include "world/model/GameplayContracts.h"

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(UIHandler, "Tavrin.Gameplay.Controllers.UIHandler")

void UIHandler::BindFields(engine::FieldReader& r)
{
    TickableEntity::BindFields(r);
    r.Field("armiesData", armiesData);
}

void UIHandler::Initialize(EntitySystem* entitySystem)
{
    SystemHandler* systems = entitySystem->Systems();
    auto* ui = systems ? systems->GetSystemOfType<UI::UIService>() : nullptr;
    topPanel = ui ? ui->GetElementByType<UI::TopPanelBase>() : nullptr;
    playerCountryHandler = entitySystem->GetEntityComponent<PlayerCountryHandler>(true);
    incomeHandler = entitySystem->GetEntityComponent<IncomeHandler>(true);
    _incomeChanged = incomeHandler->OnIncomeChanged.Subscribe([this](const Base::BigNumber& income)
                                                              { UpdateIncome(income); });
    WireNuke(entitySystem);
}

void UIHandler::WireNuke(EntitySystem* entitySystem)
{
    // Released before the controller pointer is reset, since the click callbacks use that pointer
    // without a check.
    _nukeConnections.Clear();
    SystemHandler* systems = entitySystem->Systems();
    auto* ui = systems ? systems->GetSystemOfType<UI::UIService>() : nullptr;
    mainPanel = ui ? ui->GetElementByType<UI::MainPanelBase>() : nullptr;
    nukePanel = ui ? ui->GetElementByType<UI::NukePanelBase>() : nullptr;
    nukeController = nullptr;
    // Without a controller no button is connected, and Tick leaves the timer alone.
    if (!entitySystem->TryGetEntityComponent(nukeController, true)) return;
    // The selection flag is static and outlives the scene: the bag goes with this driver.
    _nukeConnections += NukeSelection::OnNukeSelectionChanged().Subscribe(
        [this](bool aiming) { OnNukeSelectionChanged(aiming); });
    if (auto* button = mainPanel ? mainPanel->NukeButton() : nullptr)
        _nukeConnections += button->OnClick.Subscribe([this] { nukeController->SelectButton(); });
    if (auto* cancel = nukePanel ? nukePanel->CancelButton() : nullptr)
        _nukeConnections += cancel->OnClick.Subscribe([this] { nukeController->CancelButton(); });
}

void UIHandler::OnNukeSelectionChanged(bool aiming)
{
    // The two objects are always switched in opposite directions, so the aiming panel and the
    // button do not show together.
    if (nukePanel) nukePanel->Owner().SetActive(aiming);
    if (auto* button = mainPanel ? mainPanel->NukeButton() : nullptr) button->Owner().SetActive(!aiming);
}

std::string UIHandler::IncomeText(const Base::BigNumber& income)
{
    return "+" + income.ToString() + "/s";
}

void UIHandler::Tick()
{
    // Before a country is chosen the calendar stands still too.
    if (!topPanel || !playerCountryHandler->PlayerCountry()) return;
    topPanel->UpdateIncome(IncomeText(incomeHandler->Income()));
    topPanel->NextDay();
    if (mainPanel && nukeController)
        mainPanel->SetNukeTimer(nukeController->NukeETA(), nukeController->CanNuke(),
                                nukeController->NukeTimerNormalized());
}

// The argument is not needed: the income handler stores its new income before it raises the event,
// so Income() below already returns the same amount.
void UIHandler::UpdateIncome(const Base::BigNumber& /*income*/)
{
    Countries::ICountry* country = playerCountryHandler->PlayerCountry();
    if (!topPanel || !country) return;
    std::string forces;
    // Without a capital the forces text stays empty, but the region count and income are still
    // sent.
    if (auto capital = country->Capital())
        for (auto& kind : armiesData)
        {
            if (!kind) continue;
            for (auto& army : capital->Armies())
                if (army->Key() == kind->Key())
                {
                    // The first army of a kind is the one shown. Kinds at levels 3 and 1 give the
                    // first glyph, 3, the second glyph, 1, with no separator; a kind without an
                    // army is left out.
                    forces += kind->GlyphSprite() + std::to_string(army->Level());
                    break;
                }
        }
    topPanel->StatsUpdate(forces, int(country->Regions().size()), IncomeText(incomeHandler->Income()));
}
} // namespace Tavrin::Gameplay::Controllers
