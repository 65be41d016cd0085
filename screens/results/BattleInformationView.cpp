/*
 * Passes each information request from the battle visual on to the information dialog, with its
 * header, message, close callback and, if it loads, its picture. Without a planet or a battle
 * visual, Initialize ends with no subscription.
 */
#include "screens/results/BattleInformationView.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Sprite.h"
#include "framework/runtime/SystemHandler.h"
#include "screens/dialogs/InformationPanel.h"
#include "world/battles/BattleVisual.h"
#include "world/planet/PlanetSystem.h"

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(BattleInformationView, "Tavrin.Gameplay.Controllers.BattleInformationView")

void BattleInformationView::Initialize(EntitySystem* entitySystem)
{
    // Cut before the lookups, so a repeated run that finds no battle visual does not keep the old
    // subscription.
    _request.Disconnect();
    SystemHandler* systems = entitySystem->Systems();
    auto* planet = systems ? systems->GetSystemOfType<Planet::PlanetSystem>() : nullptr;
    Planet::BattleVisual* battles = nullptr;
    if (!planet || !planet->TryGetEntityComponent(battles)) return;
    _request = battles->OnInformationRequest.Subscribe(
        [](const std::string& header, const std::string& message, const std::string& picture,
           std::function<void()> close)
        {
            // The dialog is looked up for each request, so it need not exist yet when Initialize
            // runs. With no dialog the request is dropped and close is not called here.
            auto* panel = UI::InformationPanel::Instance();
            if (!panel) return;
            UI::SpritePtr sprite;
            // A missing picture leaves the dialog without one rather than without the notice.
            try
            {
                if (!picture.empty())
                    sprite = engine::ui::LoadSprite(engine::Engine::Current().GetAssets(), picture);
            }
            catch (const std::exception& e)
            {
                engine::Log::Warning(engine::Format("Battle notice: no picture {0}: {1}", picture, e.what()));
            }
            panel->Show(header, message, sprite, std::move(close));
        });
}
} // namespace Tavrin::Gameplay::Controllers
