/*
 * Keeps one effect object per region key. Init subscribes to the start and stop events; a start
 * creates the object under the planet, scales it and places it at the region's middle position,
 * and a stop looks it up by key and destroys it. The map links the two, so a stop without a
 * recorded start does nothing.
 */
#include "world/effects/RebellionVisual.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "framework/utils/SphereObject.h"
#include "world/model/GameplayContracts.h"
#include "world/model/Rebel.h"
#include "world/planet/PlanetSystem.h"

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(RebellionVisual, "Tavrin.Gameplay.Planet.RebellionVisual")

using Rebellion::RebellionEvents;

void RebellionVisual::BindFields(engine::FieldReader& r)
{
    r.Field("_rebellionFX", _rebellionFX);
    r.Field("_scale", _scale);
}

void RebellionVisual::Init(PlanetSystem* planet)
{
    _planet = planet;
    _parent = &planet->Transform();
    _rebellionsFX.clear();
    // Without this a second Init would add a second pair of handlers to the events.
    _rebellionEvents.Clear();
    _rebellionEvents += RebellionEvents::OnRebellionStarted().Subscribe([this](Rebellion::Rebel* rebel)
                                                                        { RebellionStarted(rebel); });
    _rebellionEvents += RebellionEvents::OnRebellionStopped().Subscribe([this](Rebellion::Rebel* rebel)
                                                                        { RebellionStopped(rebel); });
}

void RebellionVisual::Disable(PlanetSystem*)
{
    _rebellionEvents.Clear();
}

void RebellionVisual::RebellionStarted(Rebellion::Rebel* rebel)
{
    if (!_planet || !rebel || !rebel->Region) return;
    const std::string& key = rebel->Region->Key();
    // A second object would overwrite the map entry, and no stop could then reach the first.
    if (_rebellionsFX.count(key)) return;
    engine::GameObject* effect = _planet->GetEngine().Instantiate(_rebellionFX, &_parent->Object());
    engine::Transform& t = effect->Transform();
    t.SetLocalScale(glm::vec3(_scale));
    t.SetLocalPosition(rebel->Region->MiddlePosition());
    if (auto* sphere = effect->GetComponent<SphereObject>())
        sphere->ExecuteRotate(false);
    else
        engine::Log::Error("Rebellion effect " + _rebellionFX + " has no SphereObject");
    _rebellionsFX[key] = effect;
}

void RebellionVisual::RebellionStopped(Rebellion::Rebel* rebel)
{
    if (!_planet || !rebel || !rebel->Region) return;
    auto it = _rebellionsFX.find(rebel->Region->Key());
    if (it == _rebellionsFX.end()) return;
    if (engine::GameObject* effect = it->second.Get()) _planet->GetEngine().Destroy(effect);
    // Erased even when the reference yields no object, since a leftover key would make the next
    // start for this region return early.
    _rebellionsFX.erase(it);
}
} // namespace Tavrin::Gameplay::Planet
