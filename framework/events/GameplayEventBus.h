#pragma once
// The base of the gameplay event bus: one event with a code and its arguments. The bus itself lives in
// the conquest layer and derives from this, so framework code finds it by this base class.
//
// Arguments are the live objects of the raiser (countries, regions, units as pointers of the world
// model's interfaces, strings, a bool, a position); listeners read them by position with std::any_cast.
// A listener that throws is logged and skipped: the others and the raiser carry on.
#include "engine/Event.h"
#include "framework/runtime/EntitySystem.h"

#include <any>
#include <functional>
#include <string>
#include <vector>

namespace Tavrin::Gameplay
{
using EventArgs = std::vector<std::any>;

class GameplayEvent
{
public:
    using Handler = std::function<void(const std::string&, const EventArgs&)>;

    engine::Connection Subscribe(Handler handler);
    engine::Connection operator+=(Handler handler) { return Subscribe(std::move(handler)); }
    void Raise(const std::string& code, const EventArgs& args = {}) const { _event.Raise(code, args); }
    size_t ListenerCount() const { return _event.ListenerCount(); }

private:
    engine::Event<const std::string&, const EventArgs&> _event;
};

class GameplayEventBus : public virtual IEntityComponent
{
    ENGINE_TYPE(GameplayEventBus, engine::Reflected)
public:
    // Exists from the bus's creation: listeners may subscribe before or after it initialises.
    GameplayEvent OnEventTriggered;
};
} // namespace Tavrin::Gameplay
