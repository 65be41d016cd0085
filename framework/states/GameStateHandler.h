#pragma once
// Runs a private copy of the state graph asset, wires every transition source of every host to it
// and announces each new state by name.
#include "framework/runtime/EntitySystem.h"
#include "framework/states/GameStateGraph.h"

#include <memory>
#include <string>

namespace Tavrin::GameStates
{
class GameStateHandler : public IEntityComponentInit
{
    ENGINE_TYPE(GameStateHandler, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;

    // Empty before initialisation.
    std::string CurrentState() const;
    // Null when the current state was entered without data (the start state always is).
    const Tavrin::GameStates::StateData* CurrentStateData() const;
    GameStateGraph* CurrentGraph() const { return _currentGraph.get(); }
    void SetStateGraph(std::shared_ptr<GameStateGraph> graph) { _stateGraph = std::move(graph); }

    engine::Event<const std::string&> OnGameStateChanged;

private:
    void StateChanged(GameStateNode& node);

    std::shared_ptr<GameStateGraph> _stateGraph;
    std::unique_ptr<GameStateGraph> _currentGraph;
    engine::ScopedConnection _graphChanged;
};
} // namespace Tavrin::GameStates
