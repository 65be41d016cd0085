#pragma once
#include "engine/Object.h"

// Destroys its own object; called from an animation event at the end of a one-shot effect. Our
// animations raise no events, so an effect may instead give the length of its one shot: the object then
// goes that many seconds after it was first switched on.
class AnimationEventDestroy : public engine::Component
{
    ENGINE_TYPE(AnimationEventDestroy, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Update() override;
    void DestroyObject();

    // Seconds of the one shot; 0 waits for DestroyObject.
    float DestroyAfter = 0;
    float Elapsed = 0;
};
