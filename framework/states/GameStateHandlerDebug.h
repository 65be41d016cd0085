#pragma once
// Writes the current game state into the "DebugGameState" element, shown only when _debug is on.
#include "engine/Event.h"
#include "framework/runtime/EntitySystem.h"
#include "framework/ui/BaseUIElement.h"

#include <string>

class GameStateHandlerDebug : public IEntityComponentInit
{
    ENGINE_TYPE(GameStateHandlerDebug, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    void StateChanged(const std::string& state);

private:
    bool _debug = false;
    engine::Ref<Tavrin::UI::BaseUIElement> _debugText;
    engine::ScopedConnection _stateChanged;
};
