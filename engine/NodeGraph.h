#pragma once
// Node-graph asset: named nodes, one input port each, an ordered list of dynamic output ports,
// each port connected to at most one node. Node data is free-form JSON for the graph's owner.
// A graph is a value: copying it deep-copies nodes and connections.
//
// File form:
//   { "start": "Idle",
//     "nodes": [ { "name": "Idle", "data": { ... }, "outputs": ["Menu", null] }, ... ] }
// Outputs name the target node (null for an unconnected port).
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine
{
struct NodeGraphNode
{
    std::string Name;
    nlohmann::json Data;
    std::vector<int> Outputs; // target node index per dynamic output port, -1 when not connected
};

struct NodeGraph
{
    std::vector<NodeGraphNode> Nodes;
    int Start = -1;

    int IndexOf(const std::string& name) const;
    // Throws std::runtime_error naming the problem (unknown node in a connection, duplicate names).
    static NodeGraph FromJson(const nlohmann::json& j, const std::string& source);
    nlohmann::json ToJson() const;
};
} // namespace engine
