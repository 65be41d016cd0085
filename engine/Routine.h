#pragma once
// Routines: C++20 coroutines resumed by the engine once per frame.
//
//   engine::Routine Blink(Light& l) {
//       while (true) { l.Toggle(); co_await engine::WaitSeconds(0.5f); }
//   }
//   component.StartRoutine(Blink(light));
//
// The first step runs inside the call that starts the routine. A routine stops when its owner
// component's object is deactivated or destroyed, or when stopped through its handle.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine
{
class Component;
class RoutineScheduler;
struct LifeToken;
struct RoutineEntry;

class Routine
{
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind
    {
        None,
        Frame,
        Seconds,
        Realtime,
        Until,
        EndOfFrame,
        Child
    };

    struct promise_type
    {
        WaitKind Wait = WaitKind::None;
        double ResumeAt = 0;
        std::function<bool()> Condition;
        std::weak_ptr<RoutineEntry> Child;
        std::exception_ptr Error;
        RoutineScheduler* Scheduler = nullptr;
        RoutineEntry* Entry = nullptr;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { Error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(o._h) { o._h = {}; }
    Routine& operator=(Routine&& o) noexcept
    {
        if (this != &o)
        {
            if (_h)
                _h.destroy();
            _h = o._h;
            o._h = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine()
    {
        if (_h)
            _h.destroy();
    }

    Handle Release()
    {
        Handle h = _h;
        _h = {};
        return h;
    }
    bool Valid() const { return bool(_h); }

    // co_await a routine: it starts now (first step at once) and the caller waits until it ends.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    Handle _h;
};

struct Routine::ChildAwaiter
{
    Routine Child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

struct NextFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().Wait = Routine::WaitKind::Frame; }
    void await_resume() const noexcept {}
};

// Scaled game time.
struct WaitSeconds
{
    float Seconds;
    explicit WaitSeconds(float s) : Seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Unscaled time.
struct WaitSecondsRealtime
{
    float Seconds;
    explicit WaitSecondsRealtime(float s) : Seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Checked once per frame, the first time in the frame after the call.
struct WaitUntil
{
    std::function<bool()> Condition;
    explicit WaitUntil(std::function<bool()> c) : Condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h)
    {
        h.promise().Wait = Routine::WaitKind::Until;
        h.promise().Condition = std::move(Condition);
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().Wait = Routine::WaitKind::EndOfFrame; }
    void await_resume() const noexcept {}
};

struct RoutineEntry
{
    Routine::Handle H;
    std::weak_ptr<LifeToken> OwnerToken;
    Component* Owner = nullptr;
    bool HasOwner = false;
    bool Done = false;
    bool Stopped = false;
    bool Running = false;
    ~RoutineEntry();
};

using RoutineHandle = std::weak_ptr<RoutineEntry>;

inline bool IsRunning(const RoutineHandle& h)
{
    auto e = h.lock();
    return e && !e->Done && !e->Stopped;
}

class RoutineScheduler
{
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(const RoutineHandle& h);
    void StopOwnedBy(const Component* owner);
    void StopAll();

    // Resumes every routine waiting on a frame, time, a condition or a finished child.
    void RunFrame(double scaledTime, double realTime);
    void RunEndOfFrame();
    size_t Count() const { return _entries.size(); }

    double ScaledNow = 0;
    double RealNow = 0;

private:
    void Resume(RoutineEntry& e);
    void Compact();
    std::vector<std::shared_ptr<RoutineEntry>> _entries;
    int _depth = 0;
};
} // namespace engine
