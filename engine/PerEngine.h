#pragma once
// One service object per engine (input, the canvas dispatcher), made on first use and dropped when
// the engine quits. Teardown code (OnDisable, OnDestroy) asks with TryOf so nothing is remade then.
#include "engine/Engine.h"

#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace engine
{
template <class T> class PerEngine
{
public:
    static T& Of(Engine& engine)
    {
        auto& map = Map();
        auto it = map.find(&engine);
        if (it != map.end()) return *it->second;
        if (engine.IsQuitting()) throw std::logic_error("The engine is shutting down");
        auto made = std::make_unique<T>(engine);
        T& ref = *made;
        map.emplace(&engine, std::move(made));
        Engine* key = &engine;
        // The connection lives in the engine's event, which outlives the entry.
        engine.OnQuit += [key] { Map().erase(key); };
        return ref;
    }
    static T* TryOf(Engine& engine)
    {
        auto& map = Map();
        auto it = map.find(&engine);
        return it == map.end() ? nullptr : it->second.get();
    }

private:
    static std::unordered_map<Engine*, std::unique_ptr<T>>& Map()
    {
        static std::unordered_map<Engine*, std::unique_ptr<T>> map;
        return map;
    }
};
} // namespace engine
