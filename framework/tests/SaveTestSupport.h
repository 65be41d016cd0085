#pragma once
// Small worlds for the save tests: a registry with an entity host and its save observer, built in code.
#include "engine/testing/TestEngine.h"
#include "framework/runtime/EntitySystem.h"
#include "framework/runtime/SystemHandler.h"
#include "framework/save/SaveLoad.h"
#include "framework/save/SaveObservers.h"
#include "framework/save/SavedDateTime.h"

#include <memory>
#include <vector>

namespace savetest
{
using namespace Tavrin::Gameplay::SaveLoad;

struct World
{
    engine::testing::TestEngine& E;
    EntitySystem* Host = nullptr;
    SystemHandler* Handler = nullptr;

    explicit World(engine::testing::TestEngine& e) : E(e) {}

    template <class T> T* Add(std::unique_ptr<T> c)
    {
        if (!Host) Host = E->CreateObject("Entities")->AddComponent<EntitySystem>();
        return Host->AddEntityComponent(std::move(c));
    }

    // Observer first (as in the game's scene), then the host.
    void Start()
    {
        if (!Host) Host = E->CreateObject("Entities")->AddComponent<EntitySystem>();
        auto* observerObj = E->CreateObject("SaveObserver");
        observerObj->AddComponent<EntitySaveObserver>();
        auto* sys = E->CreateObject("Systems");
        sys->SetActive(false);
        Handler = sys->AddComponent<SystemHandler>();
        Handler->AddSystem(observerObj);
        Handler->AddSystem(&Host->Owner());
        sys->SetActive(true);
    }
};

inline engine::SaveFile& File()
{
    return *SaveLoad::File();
}
// What is on disk now, read by a fresh parse of the file.
inline engine::Value::Map OnDisk()
{
    auto text = engine::storage::ReadFile(SaveLoad::SaveFilePath());
    if (!text) return {};
    return engine::SaveFile::Parse(*text, SaveLoad::SaveFilePath());
}
} // namespace savetest
