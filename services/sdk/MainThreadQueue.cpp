/*
 * Holds posted callbacks until the engine's OnBeforeFrame event drains them. Post stamps each with
 * a drain number, and Drain advances the counter and runs those whose number is reached.
 */
#include "services/sdk/MainThreadQueue.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <algorithm>

namespace services
{
// _beforeFrame is the last member, so it connects after the queue's state exists and disconnects
// before that state is destroyed.
MainThreadQueue::MainThreadQueue(engine::Engine& engine)
    : _beforeFrame(engine.OnBeforeFrame.Subscribe([this] { Drain(); }))
{
}

MainThreadQueue::~MainThreadQueue() = default;

MainThreadQueue& MainThreadQueue::Of(engine::Engine& engine)
{
    return engine.System<MainThreadQueue>();
}

void MainThreadQueue::Post(std::function<void()> callback, int framesLater)
{
    std::lock_guard lock(_mutex);
    // A delay below 1 counts as 1. Posted after drain 7 with a delay of 3, a callback runs in
    // drain 10.
    _items.push_back({_drains + std::uint64_t(std::max(1, framesLater)), std::move(callback)});
}

void MainThreadQueue::Drain()
{
    std::vector<Item> due;
    {
        std::lock_guard lock(_mutex);
        ++_drains;
        auto split = std::stable_partition(_items.begin(), _items.end(),
                                           [&](const Item& i) { return i.DueDrain <= _drains; });
        // Moved out so callbacks run unlocked; one that calls Post would otherwise lock the same
        // mutex twice.
        due.assign(std::make_move_iterator(_items.begin()), std::make_move_iterator(split));
        _items.erase(_items.begin(), split);
    }
    // Callbacks may post more; those land in a later frame.
    for (Item& item : due)
    {
        try
        {
            item.Callback();
        }
        catch (const std::exception& e)
        {
            engine::Log::Error(std::string("A service callback failed: ") + e.what());
        }
    }
}

std::size_t MainThreadQueue::Pending() const
{
    std::lock_guard lock(_mutex);
    return _items.size();
}
} // namespace services
