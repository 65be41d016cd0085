/*
 * Turns a node-graph asset into state nodes and tracks which one is current. The constructor and
 * BindFields both end in Build, which creates the nodes and picks the start. A runnable graph
 * comes from Copy, and InitializeTransitions then subscribes its nodes to the transition sources;
 * after that the nodes call SetCurrent themselves and OnStateChanged reports the move.
 */
#include "framework/states/GameStateGraph.h"

#include "engine/Fields.h"

#include <stdexcept>

namespace Tavrin::GameStates
{
ENGINE_REGISTER(GameStateGraph, "Tavrin.GameStates.GameStateGraph")

GameStateGraph::GameStateGraph(engine::NodeGraph graph, std::string name)
    : _graph(std::move(graph)), _graphName(std::move(name))
{
    Build();
}

void GameStateGraph::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    _graphName = r.Context() ? r.Context()->Source : std::string("GameStateGraph");
    _graph = engine::NodeGraph::FromJson(r.Json(), _graphName);
    Build();
}

// Node i here must stay item i of _graph.Nodes, because nodes read their ports, and ports name
// their targets, by that index.
void GameStateGraph::Build()
{
    _nodes.clear();
    for (size_t i = 0; i < _graph.Nodes.size(); ++i)
    {
        const auto& n = _graph.Nodes[i];
        _nodes.push_back(std::make_unique<GameStateNode>(*this, int(i), n.Name,
                                                         GameStateNode::ReadTransitions(n.Data, _graphName)));
    }
    // With three nodes, a Start of 2 picks the last one, while -1 or 3 leaves the current node
    // null.
    _current = _graph.Start >= 0 && size_t(_graph.Start) < _nodes.size() ? _nodes[size_t(_graph.Start)].get()
                                                                         : nullptr;
}

void GameStateGraph::SetCurrent(GameStateNode& node)
{
    if (_current == &node) return;
    // Set before the event, so that listeners asking for the current node already see the new one.
    _current = &node;
    OnStateChanged.Raise(node);
}

void GameStateGraph::InitializeTransitions(const std::vector<IGameStateTransition*>& stateTransitions)
{
    for (auto& node : _nodes)
        for (const auto& transition : node->Transitions())
            for (IGameStateTransition* source : stateTransitions)
            {
                // The interface carries no type name, so it comes from a cast across to Reflected;
                // a source that isn't Reflected is passed over.
                auto* reflected = dynamic_cast<engine::Reflected*>(source);
                if (reflected && reflected->Type().FullName == transition.TypeName)
                    node->InitializeTransition(*source);
            }
}

std::unique_ptr<GameStateGraph> GameStateGraph::Copy() const
{
    // without a start there is nothing to run; say which asset is broken
    if (!_current) throw std::runtime_error("Game state graph " + _graphName + " has no start node");
    auto copy = std::make_unique<GameStateGraph>(_graph, _graphName);
    // The copy has nodes of its own that refer back to it, so the current node is carried over by
    // index, not by pointer.
    copy->_current = copy->_nodes[size_t(_current->Index())].get();
    return copy;
}

std::vector<std::string> GameStateGraph::StateNames() const
{
    std::vector<std::string> out;
    for (auto& n : _nodes)
        out.push_back(n->Name());
    return out;
}

GameStateNode* GameStateGraph::FindNode(const std::string& name) const
{
    for (auto& n : _nodes)
        if (n->Name() == name) return n.get();
    return nullptr;
}
} // namespace Tavrin::GameStates
