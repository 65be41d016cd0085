#include "conquest/hud/UIHandler.h"

#include "conquest/economy/IncomeHandler.h"
#include "conquest/player/PlayerCountryHandler.h"
#include "engine/Fields.h"
#include "framework/ui/TopPanelBase.h"
#include "framework/ui/UIService.h"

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
}

std::string UIHandler::IncomeText(const Base::BigNumber& income)
{
    return "+" + income.ToString() + "/s";
}

void UIHandler::Tick()
{
    if (!topPanel || !playerCountryHandler->PlayerCountry()) return;
    topPanel->UpdateIncome(IncomeText(incomeHandler->Income()));
    topPanel->NextDay();
}

void UIHandler::UpdateIncome(const Base::BigNumber& /*income*/)
{
    Countries::ICountry* country = playerCountryHandler->PlayerCountry();
    if (!topPanel || !country) return;
    std::string forces;
    if (auto capital = country->Capital())
        for (auto& kind : armiesData)
        {
            if (!kind) continue;
            for (auto& army : capital->Armies())
                if (army->Key() == kind->Key())
                {
                    forces += kind->GlyphSprite() + std::to_string(army->Level());
                    break;
                }
        }
    topPanel->StatsUpdate(forces, int(country->Regions().size()), IncomeText(incomeHandler->Income()));
}
} // namespace Tavrin::Gameplay::Controllers
