/*
 * Drives coroutines from one list of shared entries. Start takes over the coroutine frame, adds an
 * entry and runs its first step; the awaiters then write into the promise what the routine waits
 * for, and RunFrame or RunEndOfFrame resumes it once that is met. Stopping only sets a flag: the
 * entry is dropped in Compact, which runs when no pass is under way.
 */
#include "engine/Routine.h"

#include "engine/Log.h"
#include "engine/Object.h"

namespace engine
{
RoutineEntry::~RoutineEntry()
{
    if (H)
        H.destroy();
}

// The clock is the one RunFrame last stored: with ScaledNow at 2.0, a wait of 0.5 sets ResumeAt to
// 2.5, and the routine resumes in the first frame that reaches it.
void WaitSeconds::await_suspend(Routine::Handle h) const
{
    auto& p = h.promise();
    p.Wait = Routine::WaitKind::Seconds;
    p.ResumeAt = (p.Scheduler ? p.Scheduler->ScaledNow : 0) + double(Seconds);
}

void WaitSecondsRealtime::await_suspend(Routine::Handle h) const
{
    auto& p = h.promise();
    p.Wait = Routine::WaitKind::Realtime;
    p.ResumeAt = (p.Scheduler ? p.Scheduler->RealNow : 0) + double(Seconds);
}

// Returning false resumes the parent without a pause. The child gets the parent's owner, so it
// stops with the same object.
bool Routine::ChildAwaiter::await_suspend(Handle parent)
{
    auto& pp = parent.promise();
    if (!pp.Scheduler)
        return false;
    RoutineHandle child = pp.Scheduler->Start(std::move(Child), pp.Entry ? pp.Entry->Owner : nullptr);
    if (!IsRunning(child))
        return false; // finished in its first step: carry on at once
    pp.Wait = WaitKind::Child;
    pp.Child = child;
    return true;
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner)
{
    if (!routine.Valid())
        return {};
    auto e = std::make_shared<RoutineEntry>();
    e->H = routine.Release();
    e->H.promise().Scheduler = this;
    e->H.promise().Entry = e.get();
    if (owner)
    {
        e->Owner = owner;
        e->OwnerToken = owner->Token();
        e->HasOwner = true;
    }
    // Listed before its first step, so a StopOwnedBy or StopAll made within that step reaches it
    // too.
    _entries.push_back(e);
    Resume(*e);
    return e;
}

void RoutineScheduler::Resume(RoutineEntry& e)
{
    auto& p = e.H.promise();
    p.Wait = Routine::WaitKind::None;
    p.Condition = nullptr;
    // Keeps Compact from destroying a coroutine frame that is still executing, as when a routine
    // calls StopAll in its first step.
    e.Running = true;
    e.H.resume();
    e.Running = false;
    if (e.H.done())
    {
        e.Done = true;
        // The error ends here in the log, so a parent waiting on this routine carries on as after
        // a normal end.
        if (p.Error)
        {
            try
            {
                std::rethrow_exception(p.Error);
            }
            catch (const std::exception& ex)
            {
                Log::Error(std::string("Exception in routine") +
                           (e.Owner && !e.OwnerToken.expired() ? " of " + e.Owner->ToString() : "") + ": " +
                           ex.what());
            }
            catch (...)
            {
                Log::Error("Exception in routine");
            }
        }
    }
}

void RoutineScheduler::Stop(const RoutineHandle& h)
{
    if (auto e = h.lock())
        e->Stopped = true;
}

void RoutineScheduler::StopOwnedBy(const Component* owner)
{
    for (auto& e : _entries)
        if (e->Owner == owner)
            e->Stopped = true;
}

void RoutineScheduler::StopAll()
{
    for (auto& e : _entries)
        e->Stopped = true;
    if (_depth == 0)
        Compact();
}

void RoutineScheduler::RunFrame(double scaledTime, double realTime)
{
    ScaledNow = scaledTime;
    RealNow = realTime;
    _depth++;
    // Routines started during the pass have already had their first step and wait for the next
    // pass. Indexing, with a shared copy of the entry, survives the vector growing meanwhile.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i)
    {
        std::shared_ptr<RoutineEntry> e = _entries[i];
        if (e->Done || e->Stopped)
            continue;
        if (e->HasOwner)
        {
            auto t = e->OwnerToken.lock();
            if (!t || !t->Alive || !e->Owner->OwnerPtr() || !e->Owner->Owner().ActiveInHierarchy())
            {
                e->Stopped = true;
                continue;
            }
        }
        auto& p = e->H.promise();
        bool ready = false;
        switch (p.Wait)
        {
        case Routine::WaitKind::None:
        case Routine::WaitKind::Frame: ready = true; break;
        case Routine::WaitKind::Seconds: ready = scaledTime >= p.ResumeAt - 1e-9; break;
        case Routine::WaitKind::Realtime: ready = realTime >= p.ResumeAt - 1e-9; break;
        case Routine::WaitKind::Until:
            try
            {
                ready = !p.Condition || p.Condition();
            }
            catch (const std::exception& ex)
            {
                Log::Error(std::string("Exception in routine condition: ") + ex.what());
                e->Stopped = true;
            }
            break;
        case Routine::WaitKind::EndOfFrame: ready = false; break;
        // A stopped child counts as finished too. A child sits after its parent in the list, so
        // one that ends during the pass of frame 10 lets the parent go on in frame 11.
        case Routine::WaitKind::Child: ready = !IsRunning(p.Child); break;
        }
        if (ready && !e->Stopped)
            Resume(*e);
    }
    _depth--;
    if (_depth == 0)
        Compact();
}

void RoutineScheduler::RunEndOfFrame()
{
    _depth++;
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i)
    {
        std::shared_ptr<RoutineEntry> e = _entries[i];
        if (e->Done || e->Stopped || e->H.promise().Wait != Routine::WaitKind::EndOfFrame)
            continue;
        Resume(*e);
    }
    _depth--;
    if (_depth == 0)
        Compact();
}

// Needs _depth at 0, because erasing shifts the entries that a running pass addresses by index.
void RoutineScheduler::Compact()
{
    std::erase_if(_entries, [](const std::shared_ptr<RoutineEntry>& e) { return (e->Done || e->Stopped) && !e->Running; });
}
} // namespace engine
