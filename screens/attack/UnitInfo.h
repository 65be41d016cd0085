#pragma once
// One row of the region card: five stars filled in proportion to a unit's level, and the red pulse that
// marks the army a running rebellion will weaken next.
#include "engine/Routine.h"
#include "framework/ui/AttackMenuBase.h"

namespace Tavrin::UI
{
class UnitInfo : public UnitInfoBase
{
    ENGINE_TYPE(UnitInfo, UnitInfoBase)
public:
    static constexpr float STAR_FILL_PER_LEVEL = 0.2f;
    // The pulse's speed in tint units per second and its turning points.
    static constexpr float PULSE_SPEED = 3.f;
    static constexpr float PULSE_TOP = 1.1f;
    static constexpr float PULSE_BOTTOM = -0.1f;

    void BindFields(engine::FieldReader& r) override;
    void OnEnable() override;

    const std::string& Key() const override { return key; }
    void Set(const UnitData& unitData) override;
    void AnimateLosses(bool animate) override;
    bool Pulsing() const { return engine::IsRunning(_animation); }
    engine::ui::Image* Stars() const { return stars.Get(); }

    std::string key;
    engine::Ref<engine::ui::Image> stars;

private:
    engine::Routine Pulse();
    void Tint(float m);
    engine::RoutineHandle _animation;
};
} // namespace Tavrin::UI
