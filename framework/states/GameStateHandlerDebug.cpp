#include "framework/states/GameStateHandlerDebug.h"

#include "engine/ui/Text.h"
#include "framework/states/GameStateHandler.h"
#include "framework/ui/ButtonWidget.h"
#include "framework/ui/UIService.h"

ENGINE_REGISTER(GameStateHandlerDebug, "GameStateHandlerDebug")

void GameStateHandlerDebug::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_debug", _debug);
}

void GameStateHandlerDebug::Initialize(EntitySystem* entitySystem)
{
    auto* handler = entitySystem->GetEntityComponent<Tavrin::GameStates::GameStateHandler>(true);
    _stateChanged = handler->OnGameStateChanged.Subscribe([this](const std::string& s) { StateChanged(s); });
    Tavrin::UI::UIContainer& container =
        Tavrin::UI::UIService::RequiredActiveContainer(*entitySystem->Systems());
    _debugText = engine::Ref<Tavrin::UI::BaseUIElement>(
        dynamic_cast<Tavrin::UI::ButtonWidget*>(container.GetElementByKey("DebugGameState/")));
    if (Tavrin::UI::BaseUIElement* element = _debugText.Get())
        element->Owner().SetActive(_debug);
    else
        engine::Log::Warning("The DebugGameState element is not a ButtonWidget");
}

void GameStateHandlerDebug::StateChanged(const std::string& state)
{
    Tavrin::UI::BaseUIElement* element = _debugText.Get();
    if (!element) return;
    if (auto* text = element->Owner().GetComponentInChildren<engine::ui::Text>(true)) text->SetText(state);
}
