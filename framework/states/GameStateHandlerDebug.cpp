/*
 * Mirrors announced game states into a label of the active interface container. Initialize
 * subscribes to the state handler and then resolves the label, and StateChanged writes each name
 * it receives while the label exists. The _debug flag only switches the label's object on or off;
 * the text is written either way.
 */
#include "framework/states/GameStateHandlerDebug.h"

#include "engine/ui/Text.h"
#include "framework/states/GameStateHandler.h"
#include "framework/ui/ButtonWidget.h"
#include "framework/ui/UIService.h"

#include <stdexcept>

ENGINE_REGISTER(GameStateHandlerDebug, "GameStateHandlerDebug")

namespace
{
constexpr const char* DEBUG_KEY = "DebugGameState/";
}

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
    // The label is part of the interface: a scene without it is set up wrongly, not a wrong widget type.
    if (!container.FindElement(DEBUG_KEY))
        throw std::runtime_error(std::string("Configuration error: the interface container has no \"") +
                                 DEBUG_KEY + "\" element for the game-state label");
    // The cast gives null for an element of another widget type, which leaves the Ref empty. That
    // case only logs a warning, so the game runs on without the label.
    _debugText = engine::Ref<Tavrin::UI::BaseUIElement>(
        dynamic_cast<Tavrin::UI::ButtonWidget*>(container.GetElementByKey(DEBUG_KEY)));
    if (Tavrin::UI::BaseUIElement* element = _debugText.Get())
        element->Owner().SetActive(_debug);
    else
        engine::Log::Warning("The DebugGameState element is not a ButtonWidget");
}

void GameStateHandlerDebug::StateChanged(const std::string& state)
{
    // The subscription exists even when no usable label was found, and the label can be destroyed
    // later, so the Ref is checked on each change.
    Tavrin::UI::BaseUIElement* element = _debugText.Get();
    if (!element) return;
    if (auto* text = element->Owner().GetComponentInChildren<engine::ui::Text>(true)) text->SetText(state);
}
