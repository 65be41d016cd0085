/*
 * Converts node graphs between JSON, where connections are node names, and memory, where they are
 * indices into Nodes. FromJson works in two passes, first creating the nodes and then resolving
 * their outputs and the start node through IndexOf. ToJson turns the indices back into names, so
 * reordering or erasing nodes means updating Outputs and Start as well.
 */
#include "engine/NodeGraph.h"

#include <stdexcept>

namespace engine
{
int NodeGraph::IndexOf(const std::string& name) const
{
    for (size_t i = 0; i < Nodes.size(); ++i)
        if (Nodes[i].Name == name)
            return int(i);
    return -1;
}

NodeGraph NodeGraph::FromJson(const nlohmann::json& j, const std::string& source)
{
    NodeGraph g;
    if (!j.is_object() || !j.contains("nodes") || !j["nodes"].is_array())
        throw std::runtime_error("Node graph " + source + " has no node list");
    for (auto& nj : j["nodes"])
    {
        NodeGraphNode n;
        n.Name = nj.at("name").get<std::string>();
        // Names must be unique because connections find their target by name alone.
        if (g.IndexOf(n.Name) >= 0)
            throw std::runtime_error("Node graph " + source + " has two nodes named " + n.Name);
        n.Data = nj.value("data", nlohmann::json::object());
        g.Nodes.push_back(std::move(n));
    }
    // Outputs wait for a second pass so that a node can connect to one listed after it. The index
    // i walks Nodes in step with the JSON list.
    size_t i = 0;
    for (auto& nj : j["nodes"])
    {
        auto& node = g.Nodes[i++];
        if (!nj.contains("outputs"))
            continue;
        for (auto& out : nj["outputs"])
        {
            if (out.is_null())
            {
                // An unconnected port still takes a slot, so later ports keep their position:
                // ["Menu", null] gives two ports, the second one -1.
                node.Outputs.push_back(-1);
                continue;
            }
            int target = g.IndexOf(out.get<std::string>());
            if (target < 0)
                throw std::runtime_error("Node graph " + source + ": node " + node.Name + " connects to unknown node " +
                                         out.get<std::string>());
            node.Outputs.push_back(target);
        }
    }
    // A missing or null start is accepted and leaves Start at -1; a name that matches no node is
    // an error.
    if (j.contains("start") && !j["start"].is_null())
    {
        g.Start = g.IndexOf(j["start"].get<std::string>());
        if (g.Start < 0)
            throw std::runtime_error("Node graph " + source + ": unknown start node " + j["start"].get<std::string>());
    }
    return g;
}

nlohmann::json NodeGraph::ToJson() const
{
    nlohmann::json j;
    // A negative index is written as null, which FromJson reads back as -1. Other indices must be
    // valid for Nodes, since they are not checked here.
    j["start"] = Start >= 0 ? nlohmann::json(Nodes[size_t(Start)].Name) : nlohmann::json();
    j["nodes"] = nlohmann::json::array();
    for (auto& n : Nodes)
    {
        nlohmann::json nj{{"name", n.Name}, {"data", n.Data}};
        nj["outputs"] = nlohmann::json::array();
        for (int o : n.Outputs)
            nj["outputs"].push_back(o >= 0 ? nlohmann::json(Nodes[size_t(o)].Name) : nlohmann::json());
        j["nodes"].push_back(nj);
    }
    return j;
}
} // namespace engine
