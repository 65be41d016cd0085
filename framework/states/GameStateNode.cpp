/*
 * Moves the graph from state to state when a wired source raises a key. ReadTransitions builds a
 * node's transition list from JSON, and InitializeTransition subscribes the node to a source. A
 * raise lands in ExecuteTransition, which turns the key into an output port and calls OnEnter on
 * the target, and that node makes itself current.
 */
#include "framework/states/GameStateNode.h"

#include "engine/Log.h"
#include "framework/states/GameStateGraph.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace Tavrin::GameStates
{
GameStateNode::GameStateNode(GameStateGraph& graph, int index, std::string name, std::vector<Transition> list)
    : _graph(graph), _index(index), _name(std::move(name)), transitions(std::move(list))
{
}

std::vector<GameStateNode::Transition> GameStateNode::ReadTransitions(const nlohmann::json& nodeData,
                                                                      const std::string& source)
{
    std::vector<Transition> out;
    // A node without a list is valid: it is a state with no way out.
    if (!nodeData.is_object() || !nodeData.contains("transitions")) return out;
    const auto& list = nodeData["transitions"];
    if (!list.is_array())
        throw std::runtime_error("Game state graph " + source + ": transitions must be a list");
    for (const auto& t : list)
    {
        Transition tr;
        // An absent field takes the default given here, but a field of the wrong type makes the
        // JSON library throw.
        tr.CustomKey = t.value("CustomKey", false);
        tr.TypeID = t.value("TypeID", 0);
        tr.AssemblyID = t.value("AssemblyID", 0);
        tr.TransitionKey = t.value("TransitionKey", std::string());
        tr.TypeName = t.value("TypeName", std::string());
        out.push_back(std::move(tr));
    }
    return out;
}

void GameStateNode::InitializeTransition(IGameStateTransition& stateTransition)
{
    _sources += stateTransition.OnTransition().Subscribe(
        [this](const std::string& key, const Tavrin::GameStates::StateData* data)
        { ExecuteTransition(key, data); });
}

void GameStateNode::OnEnter(const Tavrin::GameStates::StateData* data)
{
    // Copied, because the sender's data may be a local that dies after the raise, as in
    // MenuStateTransition. It is stored before SetCurrent so that listeners to the change can read
    // it.
    if (data)
        stateData = *data;
    else
        stateData.reset();
    _graph.SetCurrent(*this);
}

void GameStateNode::ExecuteTransition(const std::string& type, const Tavrin::GameStates::StateData* objects)
{
    // Subscriptions last across state changes, so nodes that aren't current hear raises too and
    // must ignore them.
    if (_graph.Current() != this) return;
    const std::vector<int>& ports = _graph.Graph().Nodes[size_t(_index)].Outputs;
    // With keys {"open_menu", "close_menu"} and ports {3, -1}, "open_menu" stops at 0 and enters
    // node 3, "close_menu" stops at 1 and finds no connection, and an unknown key runs to 2 and
    // has no port.
    size_t i = 0;
    while (i < transitions.size() && transitions[i].TransitionKey != type)
        ++i;
    if (i == transitions.size() || i >= ports.size())
    {
        engine::Log::Warning("Doesn't have port!");
        return;
    }
    if (ports[i] < 0)
    {
        engine::Log::Warning("Node isn't connected");
        return;
    }
    _graph.Node(ports[i]).OnEnter(objects);
}
} // namespace Tavrin::GameStates
