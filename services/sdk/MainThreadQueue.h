#pragma once
// Answers of the outside services reach game objects only through this queue: a service (or a worker
// thread of one) posts a callback, and the engine runs it at the start of a later frame, on the main
// thread, in posting order. One queue per engine, drained once a frame before input.
#include "engine/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine
{
class Engine;
}

namespace services
{
class MainThreadQueue
{
public:
    explicit MainThreadQueue(engine::Engine& engine);
    ~MainThreadQueue();
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    static MainThreadQueue& Of(engine::Engine& engine);

    // Runs callback in the framesLater-th frame from now (at least the next one). Safe from any thread.
    void Post(std::function<void()> callback, int framesLater = 1);
    // Runs every callback that is due, in posting order; one that throws is logged and the rest run.
    void Drain();
    std::size_t Pending() const;

private:
    struct Item
    {
        std::uint64_t DueDrain;
        std::function<void()> Callback;
    };
    mutable std::mutex _mutex;
    std::vector<Item> _items;
    std::uint64_t _drains = 0;
    engine::ScopedConnection _beforeFrame;
};
} // namespace services
