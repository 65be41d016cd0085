#pragma once
// One state of the running game-state graph. Its i-th transition leaves through its i-th output
// port; a raise reaches the node only while it is the graph's current node.
#include "engine/Event.h"
#include "framework/states/IGameStateTransition.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Tavrin::GameStates
{
class GameStateGraph;

class GameStateNode
{
public:
    struct Transition
    {
        bool CustomKey = false;
        int TypeID = 0;
        int AssemblyID = 0;
        std::string TransitionKey;
        std::string TypeName;
    };
    // Value type of the ports; the graph asset carries no port values.
    struct Empty
    {
    };

    GameStateNode(GameStateGraph& graph, int index, std::string name, std::vector<Transition> transitions);
    GameStateNode(const GameStateNode&) = delete;
    GameStateNode& operator=(const GameStateNode&) = delete;

    const std::string& Name() const { return _name; }
    int Index() const { return _index; }
    const std::vector<Transition>& Transitions() const { return transitions; }
    // Null for the start node until it is entered again.
    const Tavrin::GameStates::StateData* StateData() const { return stateData ? &*stateData : nullptr; }

    void InitializeTransition(IGameStateTransition& stateTransition);
    void OnEnter(const Tavrin::GameStates::StateData* data);
    void ExecuteTransition(const std::string& type, const Tavrin::GameStates::StateData* objects);

    static std::vector<Transition> ReadTransitions(const nlohmann::json& nodeData, const std::string& source);

private:
    GameStateGraph& _graph;
    int _index;
    std::string _name;
    std::vector<Transition> transitions;
    std::optional<Tavrin::GameStates::StateData> stateData;
    engine::ConnectionBag _sources;
};
} // namespace Tavrin::GameStates
