/*
 * Shows a unit's level as the fill of one star image and pulses that image red through a routine
 * that runs until it is stopped. Enabling the row puts the tint back to plain.
 */
#include "screens/attack/UnitInfo.h"

#include "engine/Engine.h"
#include "engine/Fields.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(UnitInfo, "Tavrin.UI.UnitInfo")

void UnitInfo::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("key", key);
    r.Field("stars", stars);
}

void UnitInfo::OnEnable()
{
    Tint(0);
}

void UnitInfo::Set(const UnitData& unitData)
{
    if (stars) stars->FillAmount = float(unitData.Level) * STAR_FILL_PER_LEVEL;
}

void UnitInfo::Tint(float m)
{
    if (stars) stars->ImageColor = engine::Color(1, 1 - m, 1 - m, 1);
}

// The old routine is stopped first, so two pulses never tint the same stars. A row inactive in the
// hierarchy only gets its tint reset.
void UnitInfo::AnimateLosses(bool animate)
{
    Tint(0);
    StopRoutine(_animation);
    _animation = {};
    if (animate && Owner().ActiveInHierarchy()) _animation = StartRoutine(Pulse());
}

engine::Routine UnitInfo::Pulse()
{
    float m = 0;
    bool rising = true;
    while (true)
    {
        Tint(m);
        if (rising)
        {
            m += PULSE_SPEED * engine::Time::DeltaTime();
            // At speed 3 the climb from 0 to 1.1 takes about 0.37 seconds.
            if (m >= PULSE_TOP) rising = false;
        }
        else
        {
            m -= PULSE_SPEED * engine::Time::DeltaTime();
            if (m <= PULSE_BOTTOM)
            {
                m = 0;
                rising = true;
            }
        }
        co_await engine::NextFrame{};
    }
}
} // namespace Tavrin::UI
