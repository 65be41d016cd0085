#pragma once
// The game's side of the services over the faked ones: a system registry with hosts built in code
// (switched on by Start), a fake gameplay bus and a ready advert layer when a test asks for one.
#include "ServicesFixture.h"
#include "framework/events/GameplayEventBus.h"
#include "framework/runtime/EntitySystem.h"
#include "framework/runtime/SystemHandler.h"

#include <memory>
#include <string>

// A bare bus: the tests raise its codes themselves.
class FakeBus : public Tavrin::Gameplay::GameplayEventBus
{
public:
    void Raise(const std::string& code, const Tavrin::Gameplay::EventArgs& args = {})
    {
        OnEventTriggered.Raise(code, args);
    }
};

class GameSideFixture : public ServicesFixture
{
protected:
    GameSideFixture()
    {
        RegistryObject = E->CreateObject("Systems");
        RegistryObject->SetActive(false);
        Registry = RegistryObject->AddComponent<SystemHandler>();
    }
    EntitySystem* AddHost(const std::string& name)
    {
        engine::GameObject* o = E->CreateObject(name);
        auto* host = o->AddComponent<EntitySystem>();
        Registry->AddSystem(o);
        return host;
    }
    template <class T, class... A> T* Add(EntitySystem* host, A&&... args)
    {
        return host->AddEntityComponent(std::make_unique<T>(std::forward<A>(args)...));
    }
    void Start() { RegistryObject->SetActive(true); }

    engine::GameObject* RegistryObject = nullptr;
    SystemHandler* Registry = nullptr;
};
