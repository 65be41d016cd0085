#pragma once
// A registry with hosts built in code: objects are added switched off under the registry and the
// whole start-up runs when Start() switches the registry's object on.
#include "engine/testing/TestEngine.h"
#include "framework/runtime/EntitySystem.h"
#include "framework/runtime/SystemHandler.h"
#include "framework/states/GameStateGraph.h"
#include "framework/states/IGameStateTransition.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testkit
{
struct World
{
    World() : E(GLOBKINS_TEST_DATA_DIR)
    {
        RegistryObject = E->CreateObject("Systems");
        RegistryObject->SetActive(false);
        Registry = RegistryObject->AddComponent<SystemHandler>();
    }

    template <class Host = EntitySystem> Host* AddHost(const std::string& name)
    {
        engine::GameObject* o = E->CreateObject(name);
        auto* host = o->AddComponent<Host>();
        Registry->AddSystem(o);
        return host;
    }

    template <class T, class Host, class... A> T* Add(Host* host, A&&... args)
    {
        return host->AddEntityComponent(std::make_unique<T>(std::forward<A>(args)...));
    }

    void Start() { RegistryObject->SetActive(true); }

    engine::testing::TestEngine E;
    engine::GameObject* RegistryObject = nullptr;
    SystemHandler* Registry = nullptr;
};

// A transition source of any full type name, so graphs naming later subsystems' sources can be driven.
class NamedSource : public IEntityComponent, public Tavrin::GameStates::IGameStateTransition
{
public:
    explicit NamedSource(std::string fullName = "Test.Source", std::vector<std::string> keys = {})
        : _keys(std::move(keys))
    {
        _type.FullName = fullName;
        _type.ShortName = engine::ShortNameOf(fullName);
        _type.Base = &engine::Reflected::StaticType();
    }
    const engine::TypeInfo& Type() const override { return _type; }
    Tavrin::GameStates::TransitionEvent& OnTransition() override { return _event; }
    std::vector<std::string> TransitionKeys() const override { return _keys; }
    void Raise(const std::string& key, const Tavrin::GameStates::StateData* data = nullptr)
    {
        _event.Raise(key, data);
    }

private:
    engine::TypeInfo _type;
    std::vector<std::string> _keys;
    Tavrin::GameStates::TransitionEvent _event;
};

// Graphs written inline: {"start": "A", "nodes": [{"name": "A", "to": {"key": "B"}}]} with every
// transition naming `source`.
inline std::shared_ptr<Tavrin::GameStates::GameStateGraph>
MakeGraph(const nlohmann::json& spec, const std::string& source = "Test.Source")
{
    nlohmann::json j;
    if (spec.contains("start")) j["start"] = spec["start"];
    j["nodes"] = nlohmann::json::array();
    for (auto& n : spec["nodes"])
    {
        nlohmann::json node{{"name", n["name"]}, {"outputs", nlohmann::json::array()}};
        node["data"]["transitions"] = nlohmann::json::array();
        const nlohmann::json to = n.value("to", nlohmann::json::object());
        for (auto& [key, target] : to.items())
        {
            node["data"]["transitions"].push_back({{"TransitionKey", key}, {"TypeName", source}});
            node["outputs"].push_back(target);
        }
        j["nodes"].push_back(node);
    }
    return std::make_shared<Tavrin::GameStates::GameStateGraph>(
        engine::NodeGraph::FromJson(j, "inline graph"), "inline graph");
}
} // namespace testkit
