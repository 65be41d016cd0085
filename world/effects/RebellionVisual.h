#pragma once
// Shows an unrest effect over every region in rebellion, following the rebellion handler's static
// events. Those events outlive the scene, so the subscriptions go when the planet is disabled or this
// component is destroyed.
#include "engine/Event.h"
#include "engine/Object.h"
#include "world/planet/PlanetComponents.h"

#include <map>
#include <string>

namespace Tavrin::Gameplay::Rebellion
{
class Rebel;
}

namespace Tavrin::Gameplay::Planet
{
class RebellionVisual : public IPlanetComponentInit, public IPlanetComponentDisable
{
    ENGINE_TYPE(RebellionVisual, engine::Reflected)
public:
    using EffectMap = std::map<std::string, engine::Ref<engine::GameObject>>;

    void BindFields(engine::FieldReader& r) override;
    void Init(PlanetSystem* planet) override;
    void Disable(PlanetSystem* planet) override;

    void RebellionStarted(Rebellion::Rebel* rebel);
    void RebellionStopped(Rebellion::Rebel* rebel);

    const EffectMap& Effects() const { return _rebellionsFX; }

    // Scene data.
    std::string _rebellionFX;
    float _scale = 0.2f;

private:
    PlanetSystem* _planet = nullptr;
    engine::Transform* _parent = nullptr;
    EffectMap _rebellionsFX;
    engine::ConnectionBag _rebellionEvents;
};
} // namespace Tavrin::Gameplay::Planet
