#include "framework/runtime/TickableEntity.h"

#include "engine/Engine.h"

ENGINE_REGISTER(TickableEntity, "TickableEntity")

void TickableEntity::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("ResetTick", ResetTick);
}

void TickableEntity::Update(float /*dt*/, EntitySystem* /*entitySystem*/)
{
    if (!isTicking) return;
    // strictly later: a frame that lands exactly on the due time waits for the next one
    if (engine::Time::TimeSinceLevelLoad() > nextTick) TickInternal();
}

void TickableEntity::SetIsTicking(bool ticking)
{
    isTicking = ticking;
    if (ResetTick) nextTick = engine::Time::TimeSinceLevelLoad() + TickTime();
}

void TickableEntity::TickInternal()
{
    nextTick = engine::Time::TimeSinceLevelLoad() + TickTime();
    Tick();
}
