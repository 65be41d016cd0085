#pragma once
// What lies under a screen point, as the camera sees it. The camera rig answers it; world code picks
// through it, so it needs none of the camera's classes.
#include "engine/Object.h"

#include <glm/vec2.hpp>

#include <functional>

class IObjectPicker
{
public:
    using Filter = std::function<bool(const engine::GameObject&)>;

    virtual ~IObjectPicker() = default;
    // The hit object the filter accepts; null when there is none or picking is locked. Only the first
    // hit counts (an object the filter refuses hides those behind it), unless ignoreAnotherObjects:
    // then the accepted hit nearest to the camera wins.
    virtual engine::GameObject* PickObject(const glm::vec2& screenPosition, const Filter& accepts,
                                           bool ignoreAnotherObjects) = 0;

    // The T on the picked object; out is cleared first.
    template <class T>
    bool GetObjectByScreenPoint(const glm::vec2& screenPosition, T*& out, bool ignoreAnotherObjects = false)
    {
        out = nullptr;
        engine::GameObject* picked = PickObject(
            screenPosition, [](const engine::GameObject& o) { return o.GetComponent<T>() != nullptr; },
            ignoreAnotherObjects);
        if (picked) out = picked->GetComponent<T>();
        return out != nullptr;
    }
};
