#pragma once
#include "engine/Object.h"

// Destroys its own object; called from an animation event at the end of a one-shot effect.
class AnimationEventDestroy : public engine::Component
{
    ENGINE_TYPE(AnimationEventDestroy, engine::Component)
public:
    void DestroyObject();
};
