#pragma once
// A host component that works on an interval instead of every frame: Tick runs once the scene time
// passes the next due time, at most once a frame, while the component is ticking.
#include "framework/runtime/EntitySystem.h"

class TickableEntity : public IEntityComponentUpdate
{
    ENGINE_TYPE(TickableEntity, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;

    // Read afresh at every tick, so a component may answer a new random interval each time.
    virtual float TickTime() const = 0;
    virtual void Tick() = 0;
    void Update(float dt, EntitySystem* entitySystem) override;

    bool IsTicking() const { return isTicking; }
    // With ResetTick on, any switch (even to the same value) re-arms a full interval.
    void SetIsTicking(bool ticking);
    void TickInternal();

    bool ResetTick = false;

protected:
    double nextTick = 0;
    bool isTicking = true;
};
