#pragma once
// Test component that runs given code in its per-frame and fixed-step hooks, to observe what other
// components would see there.
#include "engine/Object.h"

#include <functional>

namespace engine::testing
{
class Probe : public Component
{
    ENGINE_TYPE_INLINE(Probe, Component, "engine.testing.Probe")
public:
    std::function<void()> OnUpdate;
    std::function<void()> OnFixedUpdate;
    void Update() override
    {
        if (OnUpdate) OnUpdate();
    }
    void FixedUpdate() override
    {
        if (OnFixedUpdate) OnFixedUpdate();
    }
};
} // namespace engine::testing
