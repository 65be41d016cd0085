/*
 * Turns inspection requests into a camera flight. Initialize has to run first: it finds the planet
 * and the player's handler, subscribes to the inspection system and builds a line object with a
 * pivot under the planet. Each request then reads the capital afresh and hands both end points,
 * the speed and the line to the cutscene runner on the camera rig. When a needed piece is absent
 * the request is dropped silently, so the inspection itself never depends on the picture.
 */
#include "conquest/inspections/InspectionVisual.h"

#include "conquest/inspections/InspectionSystem.h"
#include "conquest/player/PlayerCountryHandler.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "framework/cutscenes/CutsceneSystem.h"
#include "framework/runtime/SystemHandler.h"
#include "world/planet/CameraRigLookup.h"
#include "world/planet/PlanetSystem.h"

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(InspectionVisual, "Tavrin.Gameplay.Controllers.InspectionVisual")

void InspectionVisual::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_cutscene", _cutscene);
    r.Field("_cutsceneType", _cutsceneType);
    r.Field("_lineRange", _lineRange);
}

void InspectionVisual::Initialize(EntitySystem* entitySystem)
{
    // Emptied first, so that a repeated Initialize does not leave two subscriptions and start two
    // cutscenes for one request.
    _connections.Clear();
    entitySystem->TryGetEntityComponent(_playerCountryHandler, true);
    SystemHandler* systems = entitySystem->Systems();
    _planet = systems ? systems->GetSystemOfType<Planet::PlanetSystem>() : nullptr;
    InspectionSystem* inspections = nullptr;
    if (entitySystem->TryGetEntityComponent(inspections, true))
        _connections += inspections->OnRegionInspectRequested.Subscribe(
            [this](Countries::ICountry* c, Countries::IRegion* r, float speed)
            { RegionInspectRequested(c, r, speed); });
    // Tested after subscribing: Disable drops the connections but keeps the line, so a second
    // Initialize has to listen again without building another one.
    if (!_planet || _line) return;
    engine::Engine& engine = _planet->GetEngine();
    engine::GameObject* line = engine.CreateObject(LINE, &_planet->Owner());
    line->Transform().SetLocalPosition(glm::vec3(0.f));
    line->Transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    line->Transform().SetLocalScale(glm::vec3(1.f));
    engine::GameObject* pivot = engine.CreateObject(PIVOT, line);
    // The line sits at the planet's origin, so turning it swings the pivot along an arc of radius
    // _lineRange. The range is read here alone; a later change does not move an existing pivot.
    pivot->Transform().SetLocalPosition(glm::vec3(0, 0, _lineRange));
    _line = line;
}

void InspectionVisual::RegionInspectRequested(Countries::ICountry*, Countries::IRegion* region, float speed)
{
    if (speed <= 0 || !region || !_planet || !_line) return;
    Countries::ICountry* player = _playerCountryHandler ? _playerCountryHandler->PlayerCountry() : nullptr;
    auto capital = player ? player->Capital() : nullptr;
    if (!capital) return;
    // The rig initialises after the entity components, so it is asked at use.
    auto* rig = Planet::CameraRig::Find(_planet);
    Cutscenes::CutsceneSystem* runner = nullptr;
    if (!rig || !rig->TryGetEntityComponent(runner)) return;
    // The runner gets the values by position: start, end, planet, camera animation, speed, and the
    // line's own transform rather than its pivot's.
    runner->StartCutscene(_cutscene.Get(), _cutsceneType, {},
                          {capital->MiddlePosition(), region->MiddlePosition(), &_planet->Owner().Transform(),
                           Planet::CameraRig::Animation(rig), speed, &_line->Transform()});
}
} // namespace Tavrin::Gameplay::Controllers
