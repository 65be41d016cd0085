#pragma once
// Observers connect saveable subjects to the save store: they load each subject at start, store its
// record when it reports a change, and load it again when it asks.
#include "engine/Object.h"
#include "framework/runtime/ISystem.h"
#include "framework/save/ISaveSubject.h"

#include <functional>
#include <vector>

namespace Tavrin::Gameplay::SaveLoad
{
// Shared behaviour of both observers.
class SaveObserverCore
{
public:
    bool loadData = true;
    bool overrideSlot = false;
    int newSlot = -1;

    void OnDataChanged(ISaveSubject* sender);
    void OnLoadRequest(ISaveSubject* subject);
    void Load(ISaveSubject* subject, bool fromCache);
    void Subscribe(ISaveSubject* subject, bool fromCache);
    void Unsubscribe(ISaveSubject* subject);
    void Iterate(const std::vector<ISaveSubject*>& subjects,
                 const std::function<void(ISaveSubject*)>& action);

private:
    // Scoped: an observer that goes before its subjects must not stay on their events.
    struct Hook
    {
        ISaveSubject* Subject;
        engine::ScopedConnection Changed;
        engine::ScopedConnection LoadRequest;
    };
    std::vector<Hook> _hooks;
};

// Abstract scene subject (kept for scenes; the game's subjects are host components or the wallet).
class SaveSubject : public engine::Component, public ISaveSubject
{
    ENGINE_TYPE(SaveSubject, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    std::string Key() const override { return key; }
    int Slot() const override { return slot; }
    bool Active() const override { return active; }
    engine::Event<ISaveSubject*>& OnDataChanged() override { return _onDataChanged; }
    engine::Event<ISaveSubject*>& OnLoadRequest() override { return _onLoadRequest; }
    std::string key;
    int slot = -1;
    bool active = true;

private:
    engine::Event<ISaveSubject*> _onDataChanged;
    engine::Event<ISaveSubject*> _onLoadRequest;
};

// Serves every subject among the components of all hosts listed in the registry.
class EntitySaveObserver : public engine::Component, public ISystem
{
    ENGINE_TYPE(EntitySaveObserver, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Initialize(SystemHandler* systemHandler) override;
    const std::vector<ISaveSubject*>& Subjects() const { return _subjects; }
    SaveObserverCore Core;

private:
    std::vector<ISaveSubject*> _subjects;
};

// Serves the subjects on given scene objects (the wallet).
class SaveObserver : public engine::Component
{
    ENGINE_TYPE(SaveObserver, engine::Component)
public:
    enum class Mode
    {
        OnCreated = 0,
        OnSwitchedOn = 1,
        OnStarted = 2
    };
    void BindFields(engine::FieldReader& r) override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void Init();

    bool dontDestroyOnLoad = false;
    std::vector<engine::Ref<engine::GameObject>> lookUpObjects;
    bool searchInChildren = false;
    Mode initMode = Mode::OnCreated;
    SaveObserverCore Core;
    const std::vector<ISaveSubject*>& Subjects() const { return subjects; }

private:
    void SubscribeAll();
    bool subscribed = false;
    bool initialized = false;
    std::vector<ISaveSubject*> subjects;
};

class EntitySaveSystem : public engine::Component
{
    ENGINE_TYPE(EntitySaveSystem, engine::Component)
};
} // namespace Tavrin::Gameplay::SaveLoad
