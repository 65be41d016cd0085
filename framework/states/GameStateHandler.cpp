/*
 * Starts the state machine and passes its changes on. Initialize copies the asset graph,
 * subscribes to the copy, wires the transition sources and announces the start state; later
 * changes arrive through StateChanged.
 */
#include "framework/states/GameStateHandler.h"

#include <stdexcept>

namespace Tavrin::GameStates
{
ENGINE_REGISTER(GameStateHandler, "Tavrin.GameStates.GameStateHandler")

void GameStateHandler::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_stateGraph", _stateGraph);
}

void GameStateHandler::Initialize(EntitySystem* entitySystem)
{
    if (!_stateGraph) throw std::runtime_error("GameStateHandler has no state graph");
    // Copy throws when there is no start node, so Current() can be dereferenced below.
    _currentGraph = _stateGraph->Copy();
    _graphChanged = _currentGraph->OnStateChanged.Subscribe([this](GameStateNode& n) { StateChanged(n); });
    _currentGraph->InitializeTransitions(
        SystemHandlerExtension::GetEntitiesOfType<IGameStateTransition>(*entitySystem->Systems()));
    // The copy gets its start node without SetCurrent, so no event has announced it. Listeners
    // that connect later have to ask CurrentState().
    OnGameStateChanged.Raise(_currentGraph->Current()->Name());
}

std::string GameStateHandler::CurrentState() const
{
    return _currentGraph ? _currentGraph->Current()->Name() : std::string();
}

const Tavrin::GameStates::StateData* GameStateHandler::CurrentStateData() const
{
    return _currentGraph ? _currentGraph->Current()->StateData() : nullptr;
}

void GameStateHandler::StateChanged(GameStateNode& node)
{
    OnGameStateChanged.Raise(node.Name());
}
} // namespace Tavrin::GameStates
