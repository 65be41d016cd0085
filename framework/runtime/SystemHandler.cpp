/*
 * Reads the list of system objects from the scene data, copies it at Awake and walks the copy in a
 * routine that starts the systems. A failure leaves that routine for good, with its text kept in
 * _failure and _initialized still false. Counting, lookup and editing work on the live list, so an
 * entry added after Awake isn't started by the routine. FindSystems and AddSystem grow the live
 * list, and CheckSystems prunes it.
 */
#include "framework/runtime/SystemHandler.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"

ENGINE_REGISTER(SystemHandler, "SystemHandler")

SystemShell::SystemShell(engine::GameObject* object) : _objectHandler(object)
{
    if (object)
        if (auto* s = object->GetComponent<ISystem>()) _name = dynamic_cast<engine::Object*>(s)->ToString();
}

void SystemShell::BindFields(engine::FieldReader& r)
{
    r.Field("_name", _name);
    r.Field("_objectHandler", _objectHandler);
}

void SystemHandler::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_hasFrameSkip", _hasFrameSkip);
    // An absent or null list leaves _systems unset, which differs from empty: Awake starts no
    // routine for an unset list, while an empty one still runs through and raises OnInitialized.
    if (r.Has("_systems") && !r.Json()["_systems"].is_null())
    {
        std::vector<SystemShell> list;
        r.Field("_systems", list);
        _systems = std::move(list);
    }
    r.Field("_lastSystemsCount", _lastSystemsCount);
}

void SystemHandler::Awake()
{
    if (!_systems) return;
    // The routine can pause between frames while AddSystem or CheckSystems changes the live list,
    // so it walks its own copy by index.
    _awakeInitSystems = *_systems;
    StartRoutine(InitializeSystems());
}

engine::Routine SystemHandler::InitializeSystems()
{
    for (size_t i = 0; i < _awakeInitSystems.size(); ++i)
    {
        engine::GameObject* o = _awakeInitSystems[i].ObjectHandler();
        // Checked when the entry's turn comes, so an object that an earlier system switched off is
        // passed over.
        if (!o || !o->ActiveSelf()) continue;
        engine::Log::Info("Initializing system " + o->Name());
        for (ISystem* system : o->GetComponents<ISystem>())
        {
            if (!InitializeOne(*o, *system)) co_return; // OnInitialized is never raised after a failure
            // The pause follows each component, not each object: two objects with two and one
            // systems take three pauses before OnInitialized.
            if (_hasFrameSkip) co_await engine::NextFrame();
        }
    }
    // Set before the event, so listeners already see Initialized() as true.
    _initialized = true;
    OnInitialized.Raise(this);
}

bool SystemHandler::InitializeOne(engine::GameObject& object, ISystem& system)
{
    try
    {
        system.Initialize(this);
        return true;
    }
    catch (const std::exception& e)
    {
        const auto* component = dynamic_cast<engine::Component*>(&system);
        _failure = "The system " + object.Name() +
                   (component ? " (" + component->Type().FullName + ")" : std::string()) +
                   " could not start: " + e.what();
    }
    engine::Log::Error(_failure);
    GetEngine().ReportFailure(_failure);
    return false;
}

std::vector<ISystem*> SystemHandler::Systems() const
{
    std::vector<ISystem*> out;
    if (!_systems) return out;
    for (auto& shell : *_systems)
    {
        engine::GameObject* o = shell.ObjectHandler();
        out.push_back(o ? o->GetComponent<ISystem>() : nullptr);
    }
    return out;
}

int SystemHandler::SystemsCount() const
{
    int n = 0;
    if (_systems)
        for (auto& shell : *_systems)
            if (engine::GameObject* o = shell.ObjectHandler()) n += int(o->GetComponents<ISystem>().size());
    return n;
}

void SystemHandler::FindSystems()
{
    for (ISystem* s : GetEngine().FindObjectsOfType<ISystem>(false))
        AddSystem(&dynamic_cast<engine::Component*>(s)->Owner());
    _lastSystemsCount = SystemsCount();
}

void SystemHandler::AddSystem(engine::GameObject* object)
{
    if (!object) return;
    if (!_systems) _systems.emplace();
    // An object is listed once. FindSystems passes the same owner again for each further system
    // component on it.
    for (auto& shell : *_systems)
        if (shell.ObjectHandler() == object) return;
    _systems->emplace_back(object);
    engine::Log::Info("New system have been added : " + object->ToString() +
                      ". System count : " + std::to_string(SystemsCount()));
}

void SystemHandler::CheckSystems()
{
    if (!_systems) return;
    std::erase_if(*_systems, [](const SystemShell& s)
                  { return !s.ObjectHandler() || !s.ObjectHandler()->GetComponent<ISystem>(); });
    int count = SystemsCount();
    if (count != _lastSystemsCount)
        engine::Log::Info("Systems have been updated. System count : " + std::to_string(count));
    _lastSystemsCount = count;
}
