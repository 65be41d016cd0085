#pragma once
// An analytics event component maps one gameplay code to one named analytics event and builds its
// parameters from the code's arguments. Arguments are read through EventArguments, whose checked reads
// fail with AnalyticArgumentError, so a raiser that passes the wrong thing loses only that event.
#include "framework/events/GameplayEventBus.h"
#include "framework/runtime/EntitySystem.h"
#include "services/analytics/IProductAnalytics.h"

#include <any>
#include <stdexcept>
#include <string>

namespace Tavrin::SDK
{
using AnalyticParams = services::EventParams;

class IAnalyticEventComponent : public virtual IEntityComponent
{
public:
    virtual bool SendEventBuffers() const = 0;
    virtual std::string GamePlayEventCode() const = 0;
    virtual std::string AnalyticEventCode() const = 0;
    virtual AnalyticParams GetEventData(const Tavrin::Gameplay::EventArgs& gamePlayArgs,
                                        SystemHandler* systems) = 0;
};

// The usual shape: one code, one name, one flush flag, fixed at construction.
class AnalyticEvent : public IAnalyticEventComponent
{
public:
    AnalyticEvent(const char* code, const char* name, bool flush) : _code(code), _name(name), _flush(flush) {}
    bool SendEventBuffers() const override { return _flush; }
    std::string GamePlayEventCode() const override { return _code; }
    std::string AnalyticEventCode() const override { return _name; }

private:
    const char* _code;
    const char* _name;
    bool _flush;
};

class AnalyticArgumentError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Checked reads of a gameplay code's arguments, by position.
struct EventArguments
{
    template <class T> static T Get(const Tavrin::Gameplay::EventArgs& args, size_t index, const char* what)
    {
        const std::any& a = At(args, index);
        if (const T* t = std::any_cast<T>(&a)) return *t;
        throw AnalyticArgumentError(Describe(index) + " is not " + what);
    }
    // A text, a number or a flag, as it was raised.
    static nlohmann::ordered_json Plain(const Tavrin::Gameplay::EventArgs& args, size_t index);
    static int Integer(const Tavrin::Gameplay::EventArgs& args, size_t index);
    // A region's key, "_" and its name; "empty" for a null region.
    static std::string RegionText(const Tavrin::Gameplay::EventArgs& args, size_t index);
    // The key of a country; "empty" for a null country, as for regions.
    static std::string CountryKey(const Tavrin::Gameplay::EventArgs& args, size_t index);

private:
    static const std::any& At(const Tavrin::Gameplay::EventArgs& args, size_t index);
    static std::string Describe(size_t index) { return "argument " + std::to_string(index); }
};

// Values every progress event carries, read at the moment of the event.
struct AnalyticValues
{
    static int LevelNumber();
    static int LevelCount();
    static int FightsCount();
    static std::string Income(SystemHandler* systems);
    // "level_number", "level_count" and "income", in that order.
    static void AddProgress(AnalyticParams& params, SystemHandler* systems);
};
} // namespace Tavrin::SDK
