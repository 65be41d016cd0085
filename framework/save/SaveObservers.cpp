/*
 * Connects saveable subjects to the store, queuing a subject's record when a change is raised and
 * loading it at start or on request. SaveObserverCore holds the hooks and the slot choice for two
 * front ends. EntitySaveObserver collects subjects from the host systems when the registry
 * initialises it. SaveObserver collects them from listed objects and its children in Awake, then
 * hooks and loads them at the moment initMode picks.
 */
#include "framework/save/SaveObservers.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "framework/runtime/Entity.h"
#include "framework/runtime/SystemHandler.h"
#include "framework/save/SaveLoad.h"

#include <algorithm>

namespace Tavrin::Gameplay::SaveLoad
{
ENGINE_REGISTER(SaveSubject, "Tavrin.Gameplay.SaveLoad.SaveSubject")
ENGINE_REGISTER(EntitySaveObserver, "Tavrin.Gameplay.SaveLoad.EntitySaveObserver")
ENGINE_REGISTER(SaveObserver, "Tavrin.Gameplay.SaveLoad.SaveObserver")
ENGINE_REGISTER(EntitySaveSystem, "Tavrin.Gameplay.SaveLoad.EntitySaveSystem")

void SaveObserverCore::OnDataChanged(ISaveSubject* sender)
{
    // Activity is tested at each event, not when hooking, so a subject switched on later is stored
    // without a new subscription.
    if (!sender || !sender->Active()) return;
    SaveLoad* store = SaveLoad::Instance();
    if (!store) return;
    SaveData record = sender->GetData();
    // With overrideSlot on and newSlot 2, a record "Coins" from slot 0 is stored as "Slot2_Coins".
    // Load makes the same choice, so both use one entry.
    store->Save(record.Key, std::move(record.Data), overrideSlot ? newSlot : record.Slot);
}

void SaveObserverCore::Load(ISaveSubject* subject, bool fromCache)
{
    SaveLoad* store = SaveLoad::Instance();
    if (!store || !subject) return;
    subject->Load(store->LoadAsData(subject->Key(), overrideSlot ? newSlot : subject->Slot(), fromCache));
}

void SaveObserverCore::Subscribe(ISaveSubject* subject, bool fromCache)
{
    Hook& h = _hooks.emplace_back(subject);
    h.Changed = subject->OnDataChanged().Subscribe([this](ISaveSubject* s) { OnDataChanged(s); });
    h.LoadRequest = subject->OnLoadRequest().Subscribe(
        [this, fromCache](ISaveSubject* s)
        {
            // Uses the event's argument instead of the hooked subject, because a raiser may ask on
            // behalf of another.
            if (s && s->Active()) Load(s, fromCache);
        });
}

void SaveObserverCore::Unsubscribe(ISaveSubject* subject)
{
    // Removes every hook of the subject, since Subscribe adds one without looking for an earlier
    // one.
    for (auto& h : _hooks)
        if (h.Subject == subject)
        {
            h.Changed.Disconnect();
            h.LoadRequest.Disconnect();
        }
    std::erase_if(_hooks, [&](const Hook& h) { return h.Subject == subject; });
}

void SaveObserverCore::Iterate(const std::vector<ISaveSubject*>& subjects,
                               const std::function<void(ISaveSubject*)>& action)
{
    for (ISaveSubject* s : subjects)
        if (s) action(s);
}

void SaveSubject::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("key", key);
    r.Field("slot", slot);
    r.Field("active", active);
}

void EntitySaveObserver::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("loadData", Core.loadData);
    r.Field("overrideSlot", Core.overrideSlot);
    r.Field("newSlot", Core.newSlot);
}

void EntitySaveObserver::Initialize(SystemHandler* systemHandler)
{
    _subjects.clear();
    // Systems() gives one system per entry, possibly null; the cast turns null and non-hosts alike
    // into a skip. A host that isn't its object's first system isn't reached.
    for (ISystem* system : systemHandler->Systems())
        if (auto* host = dynamic_cast<Entity*>(system))
            for (ISaveSubject* s : host->GetEntitiesOfType<ISaveSubject>())
                _subjects.push_back(s);
    for (ISaveSubject* s : _subjects)
    {
        // Hooked before loading, so an event raised during the load is already heard. Inactive
        // subjects are hooked too, but not loaded.
        Core.Subscribe(s, true);
        if (Core.loadData && s->Active()) Core.Load(s, true);
    }
}

void SaveObserver::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("dontDestroyOnLoad", dontDestroyOnLoad);
    r.Field("lookUpObjects", lookUpObjects);
    r.Field("searchInChildren", searchInChildren);
    r.Field("initMode", initMode);
    r.Field("loadData", Core.loadData);
    r.Field("overrideSlot", Core.overrideSlot);
    r.Field("newSlot", Core.newSlot);
}

void SaveObserver::Awake()
{
    if (dontDestroyOnLoad) GetEngine().DontDestroyOnLoad(&Owner());
    subjects.clear();
    for (auto& ref : lookUpObjects)
        if (engine::GameObject* o = ref.Get())
            if (auto* s = o->GetComponent<ISaveSubject>()) subjects.push_back(s);
    if (searchInChildren)
        for (auto& child : Owner().Children())
            if (auto* s = child->GetComponent<ISaveSubject>()) subjects.push_back(s);
    if (initMode == Mode::OnCreated) Init();
}

void SaveObserver::Init()
{
    for (ISaveSubject* s : subjects)
    {
        Core.Subscribe(s, false);
        if (Core.loadData && s->Active()) Core.Load(s, false);
    }
    subscribed = true;
    initialized = true;
}

void SaveObserver::SubscribeAll()
{
    // Hooks without loading: after a switch off and on, the subjects keep their live values
    // instead of getting the stored ones back.
    for (ISaveSubject* s : subjects)
        Core.Subscribe(s, false);
    subscribed = true;
}

void SaveObserver::OnEnable()
{
    if (initMode == Mode::OnSwitchedOn)
    {
        // In this mode each enable runs Init and loads again, so hooks still in place are removed
        // first to avoid storing every change twice.
        if (subscribed)
            for (ISaveSubject* s : subjects)
                Core.Unsubscribe(s);
        subscribed = false;
        Init();
    }
    // Covers the other modes after a disable. Before the first Init, initialized is false and
    // nothing is hooked, so OnStarted waits for Start.
    if (initialized && !subscribed) SubscribeAll();
}

void SaveObserver::Start()
{
    if (initMode == Mode::OnStarted) Init();
}

void SaveObserver::OnDisable()
{
    if (!subscribed) return;
    for (ISaveSubject* s : subjects)
        Core.Unsubscribe(s);
    // initialized stays true, which lets the next OnEnable hook the subjects again.
    subscribed = false;
}
} // namespace Tavrin::Gameplay::SaveLoad
