#pragma once
// Keeps every saved countdown by type, counts them down every frame, runs each one's callback when it
// expires, tells each type's owner its current list, and stores the table every few seconds.
#include "framework/runtime/EntitySystem.h"
#include "framework/save/ISaveSubject.h"
#include "framework/timeactions/TimeAction.h"

#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tavrin::Gameplay::TimeActions
{
class TimeActionHandler : public IEntityComponentInit,
                          public IEntityComponentUpdate,
                          public Tavrin::Gameplay::SaveLoad::ISaveSubject
{
    ENGINE_TYPE(TimeActionHandler, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    void Update(float delta, EntitySystem* entitySystem) override;

    std::string Key() const override { return "TimeActions"; }
    int Slot() const override;
    bool Active() const override { return true; }
    void Load(const Tavrin::Gameplay::SaveLoad::SaveData& data) override;
    Tavrin::Gameplay::SaveLoad::SaveData GetData() override;
    engine::Event<ISaveSubject*>& OnDataChanged() override { return _onDataChanged; }
    engine::Event<ISaveSubject*>& OnLoadRequest() override { return _onLoadRequest; }

    void TimeActionRequest(std::shared_ptr<TimeAction> timeAction);
    // The list of a type, or null.
    const TimeActionList* Actions(const std::string& type) const;

    float _saveTime = 5.f;

private:
    TimeActionList& ListOf(const std::string& type);

    bool _initialized = false;
    std::vector<std::pair<std::string, TimeActionList>> _actions; // table order = first appearance
    std::unordered_map<std::string, ITimeActionSystem*> _actionSystems;
    std::set<std::string> _reportedOrphans;
    float _timer = 0;
    engine::Event<ISaveSubject*> _onDataChanged;
    engine::Event<ISaveSubject*> _onLoadRequest;
    // Scoped: a second Initialize or the handler's end must not leave a listener on the owners.
    std::vector<engine::ScopedConnection> _requests;
};
} // namespace Tavrin::Gameplay::TimeActions
