#pragma once
// A saved countdown: its type (naming its owner), full duration, time left and payload. The callback
// is not saved, so owners attach it again when they receive their countdowns in Load.
#include "engine/storage/Value.h"
#include "framework/runtime/EntitySystem.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tavrin::Gameplay::TimeActions
{
class TimeAction
{
public:
    using Callback = std::function<void(TimeAction&)>;

    TimeAction() = default;
    TimeAction(std::string type, float time, Callback callback, engine::Value data)
        : _type(std::move(type)), _startTime(time), _currentTime(time), _data(std::move(data)),
          _callback(std::move(callback))
    {
    }

    void SetCallback(Callback callback) { _callback = std::move(callback); }
    void DecreaseTime(float amount) { _currentTime -= amount; }
    const std::string& Type() const { return _type; }
    float StartTime() const { return _startTime; }
    float CurrentTime() const { return _currentTime; }
    // Time left over the full duration: 1 at the start, below 0 once expired. A countdown without a
    // duration reads 0 until it expires, then -1.
    float Value() const;
    bool Expired() const { return _currentTime < 0; }
    const Callback& OnFinished() const { return _callback; }
    const engine::Value& Data() const { return _data; }

    engine::Value ToSaveValue() const;
    static std::optional<TimeAction> FromSaveValue(const engine::Value& v);

private:
    std::string _type;
    float _startTime = 0;
    float _currentTime = 0;
    engine::Value _data;
    Callback _callback;
};

using TimeActionList = std::vector<std::shared_ptr<TimeAction>>;

// The owner of one type of countdown.
class ITimeActionSystem : public virtual IEntityComponent
{
public:
    virtual void Load(TimeActionList& timeActions) = 0;
    virtual void UpdateData(TimeActionList& actions) = 0;
    virtual engine::Event<std::shared_ptr<TimeAction>>& OnTimeActionRequest() = 0;
    // The countdown type this owner handles (named so as not to hide the type record's Type()).
    virtual std::string TimeActionType() const = 0;
};
} // namespace Tavrin::Gameplay::TimeActions
