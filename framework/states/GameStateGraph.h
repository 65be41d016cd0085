#pragma once
// The designers' state machine, stored as a node-graph asset (each node's transition list lives in
// the node's data). The asset is never run itself: the handler runs a copy.
#include "engine/Assets.h"
#include "engine/Event.h"
#include "engine/NodeGraph.h"
#include "framework/states/GameStateNode.h"

#include <memory>
#include <string>
#include <vector>

namespace Tavrin::GameStates
{
class GameStateGraph : public engine::DataAsset
{
    ENGINE_TYPE(GameStateGraph, engine::DataAsset)
public:
    GameStateGraph() = default;
    GameStateGraph(engine::NodeGraph graph, std::string name);

    void BindFields(engine::FieldReader& r) override;

    // The start node in the asset, the current node in a running copy; null without a start node.
    GameStateNode* Current() const { return _current; }
    void SetCurrent(GameStateNode& node);
    void InitializeTransitions(const std::vector<IGameStateTransition*>& stateTransitions);
    // Deep copy with the current node at the same position. Throws naming the graph when it has no start.
    std::unique_ptr<GameStateGraph> Copy() const;
    std::vector<std::string> StateNames() const;

    const std::vector<std::unique_ptr<GameStateNode>>& Nodes() const { return _nodes; }
    GameStateNode& Node(int index) const { return *_nodes.at(size_t(index)); }
    GameStateNode* FindNode(const std::string& name) const;
    const engine::NodeGraph& Graph() const { return _graph; }
    const std::string& GraphName() const { return _graphName; }

    engine::Event<GameStateNode&> OnStateChanged;

private:
    void Build();

    engine::NodeGraph _graph;
    std::vector<std::unique_ptr<GameStateNode>> _nodes;
    GameStateNode* _current = nullptr;
    std::string _graphName;
};
} // namespace Tavrin::GameStates
