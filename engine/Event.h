#pragma once
// Multicast event. The rules every listener can rely on:
// - listeners run in subscription order;
// - a listener added during a raise runs from the next raise on;
// - a listener removed during a raise is skipped from then on (its owner may already be gone);
// - a listener may raise the same event again (the nested raise sees the listeners of that moment);
// - a listener may destroy the event itself: the raise keeps the listener table alive until it returns.
// Subscribing returns a Connection; ScopedConnection disconnects when it goes out of scope.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine
{
namespace detail
{
struct SlotBase
{
    bool Alive = true;
};

struct EventStateBase
{
    int Raising = 0;
    bool Dirty = false;
    virtual ~EventStateBase() = default;
    virtual void Compact() = 0;
};
} // namespace detail

class Connection
{
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::EventStateBase> state, std::weak_ptr<detail::SlotBase> slot)
        : _state(std::move(state)), _slot(std::move(slot))
    {
    }

    // Safe to call more than once, and after the event is gone.
    void Disconnect()
    {
        auto slot = _slot.lock();
        auto state = _state.lock();
        if (slot && slot->Alive)
        {
            slot->Alive = false;
            if (state)
            {
                state->Dirty = true;
                if (state->Raising == 0)
                    state->Compact();
            }
        }
        _slot.reset();
        _state.reset();
    }

    bool Connected() const
    {
        auto slot = _slot.lock();
        return slot && slot->Alive && !_state.expired();
    }

private:
    std::weak_ptr<detail::EventStateBase> _state;
    std::weak_ptr<detail::SlotBase> _slot;
};

class ScopedConnection
{
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : _c(std::move(c)) {}
    ScopedConnection(ScopedConnection&& other) noexcept : _c(std::exchange(other._c, Connection{})) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept
    {
        if (this != &other)
        {
            _c.Disconnect();
            _c = std::exchange(other._c, Connection{});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { _c.Disconnect(); }

    void Disconnect() { _c.Disconnect(); }
    bool Connected() const { return _c.Connected(); }

private:
    Connection _c;
};

// A set of subscriptions released together (a component's "release on disable").
class ConnectionBag
{
public:
    void Add(Connection c) { _items.emplace_back(std::move(c)); }
    ConnectionBag& operator+=(Connection c)
    {
        Add(std::move(c));
        return *this;
    }
    void Clear() { _items.clear(); }
    size_t Size() const { return _items.size(); }

private:
    std::vector<ScopedConnection> _items;
};

template <class... Args> class Event
{
public:
    using Handler = std::function<void(Args...)>;

    Event() : _state(std::make_shared<State>()) {}
    // Copying an event makes a new, empty one: listeners belong to the object they subscribed to.
    Event(const Event&) : _state(std::make_shared<State>()) {}
    Event& operator=(const Event&) { return *this; }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    Connection Subscribe(Handler handler)
    {
        auto slot = std::make_shared<Slot>();
        slot->Fn = std::move(handler);
        _state->Slots.push_back(slot);
        return Connection(_state, slot);
    }

    Connection operator+=(Handler handler) { return Subscribe(std::move(handler)); }

    template <class... A> void Raise(A&&... args) const
    {
        std::shared_ptr<State> state = _state; // survives the event's own destruction by a listener
        const size_t count = state->Slots.size();
        state->Raising++;
        struct Guard
        {
            State& S;
            ~Guard()
            {
                if (--S.Raising == 0 && S.Dirty)
                    S.Compact();
            }
        } guard{*state};
        for (size_t i = 0; i < count; ++i)
        {
            Slot* slot = state->Slots[i].get();
            if (slot->Alive)
            {
                // Hold the slot: the listener may disconnect itself and the table may compact later.
                std::shared_ptr<Slot> keep = state->Slots[i];
                keep->Fn(args...);
            }
        }
    }

    template <class... A> void operator()(A&&... args) const { Raise(std::forward<A>(args)...); }

    bool HasListeners() const
    {
        for (auto& s : _state->Slots)
            if (s->Alive)
                return true;
        return false;
    }

    size_t ListenerCount() const
    {
        size_t n = 0;
        for (auto& s : _state->Slots)
            n += s->Alive ? 1 : 0;
        return n;
    }

    void Clear()
    {
        for (auto& s : _state->Slots)
            s->Alive = false;
        _state->Dirty = true;
        if (_state->Raising == 0)
            _state->Compact();
    }

private:
    struct Slot : detail::SlotBase
    {
        Handler Fn;
    };
    struct State : detail::EventStateBase
    {
        std::vector<std::shared_ptr<Slot>> Slots;
        void Compact() override
        {
            std::erase_if(Slots, [](const std::shared_ptr<Slot>& s) { return !s->Alive; });
            Dirty = false;
        }
    };
    std::shared_ptr<State> _state;
};
} // namespace engine
