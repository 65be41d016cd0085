#pragma once
// Random helpers over the engine's injectable random source.
#include "engine/Engine.h"

#include <glm/vec2.hpp>
#include <stdexcept>
#include <vector>

namespace Tavrin::Gameplay::Utils
{
class Utils
{
public:
    // Uniform between range.x and range.y, both ends included.
    static float RandomRange(const glm::vec2& range)
    {
        return engine::Engine::Current().GetRandom().Range(range.x, range.y);
    }

    // Throws on an empty list: there is no element to hand back.
    template <class T> static const T& RandomElement(const std::vector<T>& list)
    {
        if (list.empty()) throw std::out_of_range("RandomElement of an empty list");
        return list[size_t(engine::Engine::Current().GetRandom().Range(0, int(list.size())))];
    }
};
} // namespace Tavrin::Gameplay::Utils
