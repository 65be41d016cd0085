/*
 * Runs the countdown table: a request appends to its type's list, each update counts the lists
 * down and passes them to their owners, and the save system exchanges the table as plain values.
 * Initialize has to run first, because Load ignores data until then; it finds the owners and then
 * asks for the saved data itself. The lists hold shared pointers, so a requester and the table
 * work on the same countdown object. Storing is only signalled here, and GetData builds the value
 * when asked.
 */
#include "framework/timeactions/TimeActionHandler.h"

#include "engine/Fields.h"
#include "engine/Log.h"
#include "framework/save/SaveLoad.h"

namespace Tavrin::Gameplay::TimeActions
{
ENGINE_REGISTER(TimeActionHandler, "Tavrin.Gameplay.TimeActions.TimeActionHandler")

float TimeAction::Value() const
{
    // With a duration of 10 and 4 left this gives 0.4, and 1 past the end gives -0.1. The check
    // keeps a zero duration from being divided by.
    if (_startTime > 0) return _currentTime / _startTime;
    return _currentTime < 0 ? -1.f : 0.f;
}

engine::Value TimeAction::ToSaveValue() const
{
    engine::Value::Map m;
    // These keys are the saved format: FromSaveValue refuses a record that lacks any of the first
    // three, so renaming one would drop existing countdowns.
    m["_type"] = _type;
    m["_startTime"] = _startTime;
    m["_currentTime"] = _currentTime;
    m["_data"] = _data;
    return engine::Value(std::move(m));
}

std::optional<TimeAction> TimeAction::FromSaveValue(const engine::Value& v)
{
    if (!v.IsMap()) return std::nullopt;
    const engine::Value* type = v.Find("_type");
    const engine::Value* start = v.Find("_startTime");
    const engine::Value* current = v.Find("_currentTime");
    if (!type || !type->IsString() || !start || !start->IsNumber() || !current || !current->IsNumber())
        return std::nullopt;
    auto num = [](const engine::Value& x) { return x.IsInt() ? float(x.AsInt()) : float(x.AsFloat()); };
    TimeAction a(type->AsString(), num(*start), nullptr, {});
    // The constructor set the time left to the full duration, so a countdown saved at 4 of 10
    // needs its own value put back.
    a._currentTime = num(*current);
    if (const engine::Value* data = v.Find("_data")) a._data = *data;
    return a;
}

void TimeActionHandler::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_saveTime", _saveTime);
}

int TimeActionHandler::Slot() const
{
    auto* store = Tavrin::Gameplay::SaveLoad::SaveLoad::Instance();
    return store ? store->DefaultSlot() : 0;
}

void TimeActionHandler::Initialize(EntitySystem* entitySystem)
{
    _actions.clear();
    _actionSystems.clear();
    _requests.clear();
    if (SystemHandler* handler = entitySystem->Systems())
        for (ITimeActionSystem* owner :
             SystemHandlerExtension::GetEntitiesOfType<ITimeActionSystem>(*handler))
        {
            // An owner that loses its type to an earlier one is still listened to, but only the
            // first one gets Load and UpdateData.
            _requests.push_back(owner->OnTimeActionRequest().Subscribe([this](std::shared_ptr<TimeAction> a)
                                                                       { TimeActionRequest(std::move(a)); }));
            _actionSystems.emplace(owner->TimeActionType(), owner); // the first owner of a type wins
        }
    _timer = _saveTime;
    // Set before the load request, since Load returns at once while this is false and a listener
    // may call it straight away.
    _initialized = true;
    _onLoadRequest.Raise(this);
}

// Adds an empty list on first use. The returned reference lasts only until the table gains another
// type or is replaced, because growth can move the pairs.
TimeActionList& TimeActionHandler::ListOf(const std::string& type)
{
    for (auto& [t, list] : _actions)
        if (t == type) return list;
    _actions.emplace_back(type, TimeActionList{});
    return _actions.back().second;
}

const TimeActionList* TimeActionHandler::Actions(const std::string& type) const
{
    for (auto& [t, list] : _actions)
        if (t == type) return &list;
    return nullptr;
}

void TimeActionHandler::TimeActionRequest(std::shared_ptr<TimeAction> timeAction)
{
    if (!timeAction) return;
    ListOf(timeAction->Type()).push_back(std::move(timeAction));
    // Stored at once: a countdown is often paid for, and a quit before the next periodic store must
    // not lose it.
    _onDataChanged.Raise(this);
}

void TimeActionHandler::Update(float delta, EntitySystem*)
{
    // Walk a snapshot of the types and of each list: callbacks may start new countdowns, which
    // count from the next update.
    std::vector<std::string> types;
    for (auto& entry : _actions)
        types.push_back(entry.first);
    for (const std::string& type : types)
    {
        auto owner = _actionSystems.find(type);
        if (owner == _actionSystems.end())
        {
            // Countdowns of an owner that is not in this scene: keep them as they are.
            if (_reportedOrphans.insert(type).second)
                engine::Log::Warning("No owner for saved countdowns of type '" + type + "'; keeping them");
            continue;
        }
        TimeActionList snapshot = ListOf(type);
        std::vector<std::shared_ptr<TimeAction>> finished;
        for (auto& a : snapshot)
        {
            a->DecreaseTime(delta);
            // Expiry needs a value below 0, so a countdown landing exactly on 0 finishes on the
            // next update that takes time off.
            if (a->Expired()) finished.push_back(a);
        }
        for (auto& a : finished)
        {
            if (a->OnFinished()) a->OnFinished()(*a);
            // Looked up again after each callback, which may have requested a new type and so
            // moved the lists.
            auto& list = ListOf(type);
            std::erase(list, a);
        }
        // Called even when nothing finished, and also with an empty list, since a type stays in
        // the table after its last countdown ends.
        owner->second->UpdateData(ListOf(type));
    }
    _timer -= delta;
    if (_timer <= 0)
    {
        // Restarts from the full interval without carrying the overshoot: with 5, a frame of 12
        // signals one store, not two.
        _timer = _saveTime;
        _onDataChanged.Raise(this);
    }
}

// The table is a list of {"Type", "Actions"} in the order it was built: owners are loaded and updated in
// that order, and a map would come back sorted by type.
Tavrin::Gameplay::SaveLoad::SaveData TimeActionHandler::GetData()
{
    engine::Value::List table;
    for (auto& [type, list] : _actions)
    {
        engine::Value::List items;
        for (auto& a : list)
            items.push_back(a->ToSaveValue());
        engine::Value::Map entry;
        entry.emplace("Type", engine::Value(type));
        entry.emplace("Actions", engine::Value(std::move(items)));
        table.emplace_back(std::move(entry));
    }
    return Tavrin::Gameplay::SaveLoad::SaveData("TimeActions", engine::Value(std::move(table)));
}

void TimeActionHandler::Load(const Tavrin::Gameplay::SaveLoad::SaveData& data)
{
    if (!_initialized || !(data.Data.IsList() || data.Data.IsMap())) return;
    // Saves of earlier versions hold a map from type to list, in type order.
    std::vector<std::pair<std::string, const engine::Value*>> entries;
    if (data.Data.IsMap())
        for (auto& [type, items] : data.Data.AsMap())
            entries.emplace_back(type, &items);
    else
        for (auto& entry : data.Data.AsList())
        {
            const engine::Value* type = entry.Find("Type");
            if (!type || !type->IsString())
            {
                engine::Log::Warning("Ignoring a saved countdown entry without a type");
                continue;
            }
            entries.emplace_back(type->AsString(), entry.Find("Actions"));
        }
    std::vector<std::pair<std::string, TimeActionList>> loaded;
    for (auto& [type, items] : entries)
    {
        if (!items || !items->IsList())
        {
            engine::Log::Warning("Ignoring saved countdowns of type '" + type + "': not a list");
            continue;
        }
        // Records that FromSaveValue refuses are left out without a log line, and the rest of the
        // list is kept.
        TimeActionList list;
        for (auto& item : items->AsList())
            if (auto a = TimeAction::FromSaveValue(item))
                list.push_back(std::make_shared<TimeAction>(std::move(*a)));
        loaded.emplace_back(type, std::move(list));
    }
    _actions = std::move(loaded);
    size_t count = 0;
    for (auto& entry : _actions)
        count += entry.second.size();
    engine::Log::Info("Loaded " + std::to_string(count) + " saved countdowns of " +
                      std::to_string(_actions.size()) + " types");
    // Done only once the whole table is in place. Owners receive the very objects Update counts
    // down, and types without an owner stay in the table.
    for (auto& [type, list] : _actions)
        if (auto owner = _actionSystems.find(type); owner != _actionSystems.end()) owner->second->Load(list);
}
} // namespace Tavrin::Gameplay::TimeActions
