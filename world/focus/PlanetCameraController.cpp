/*
 * Converts a region selection into a point for the camera animation to show. Each selection turns
 * a helper object under the planet towards the target, adds the Euler offset set for the current
 * camera state, and passes on the position of a child placed on the helper's local z axis. Init
 * creates both helpers and must run before the first selection. The skip flag is static, so it is
 * shared by all controllers and used up by whichever handles a selection next.
 */
#include "world/focus/PlanetCameraController.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "world/planet/CameraRigLookup.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(PlanetCameraController, "Tavrin.Gameplay.Planet.PlanetCameraController")

void PlanetCameraController::SelectionOffset::BindFields(engine::FieldReader& r)
{
    r.Field("OnlyNotExplored", OnlyNotExplored);
    r.Field("LOD", LOD);
    r.Field("AngleOffset", AngleOffset);
}

void PlanetCameraController::BindFields(engine::FieldReader& r)
{
    r.Field("_type", _type);
    r.Field("_selectionOffsets", _selectionOffsets);
}

void PlanetCameraController::Init(PlanetSystem* planet)
{
    _planet = planet;
    _connections.Clear();
    CountryHandler* handler = nullptr;
    if (planet->TryGetEntityComponent(handler))
        _connections +=
            handler->OnRegionSelected.Subscribe([this](Countries::ICountry* c, Countries::IRegion* r,
                                                       float angle) { PlanetRegionSelected(c, r, angle); });
    CameraSystem::CameraController* rig = CameraRig::Find(planet);
    _cameraAnimation = CameraRig::Animation(rig);
    engine::Engine& engine = planet->GetEngine();
    // Created only when missing, so a repeated Init reuses the same two objects.
    if (!_cameraPoint) _cameraPoint = engine::Ref(engine.CreateObject(CAMERA_POINT, &planet->Owner()));
    if (!_point) _point = engine::Ref(engine.CreateObject(POINT, _cameraPoint.Get()));
    // One unit along the parent's z axis, so turning the parent swings this point around it: a
    // quarter turn about y carries it from (0, 0, 1) to (1, 0, 0).
    _point->Transform().SetLocalPosition({0, 0, 1});
    _stateHandler = CameraRig::States(rig);
}

glm::vec3 PlanetCameraController::Offset(const Countries::IRegion* region) const
{
    if (_type != CountrySelectionType::ONLY_REGION || _skipOffset || !region) return glm::vec3(0.f);
    const std::string& state = CameraRig::StateName(_stateHandler ? _stateHandler->CurrentState() : nullptr);
    // The first entry for the current state decides, even when it yields zero because the region
    // is already explored; later entries with the same state are not consulted.
    for (const SelectionOffset& offset : _selectionOffsets)
        if (offset.LOD.CameraState == state)
            return offset.OnlyNotExplored && region->Explored() ? glm::vec3(0.f) : offset.AngleOffset;
    return glm::vec3(0.f);
}

void PlanetCameraController::PlanetRegionSelected(Countries::ICountry* country, Countries::IRegion* region,
                                                  float /*angle*/)
{
    glm::vec3 target(0.f);
    if (_type == CountrySelectionType::COUNTRY)
    {
        if (auto capital = country ? country->Capital() : nullptr) target = capital->MiddlePosition();
    }
    else if (region)
        target = region->MiddlePosition();

    // The point sits under the planet, so the look is taken in the planet's own space.
    engine::Transform& cameraPoint = _cameraPoint->Transform();
    // Scale is put back to one so that the child stays exactly one unit away and only the rotation
    // decides where it lies.
    cameraPoint.SetLocalScale(glm::vec3(1.f));
    cameraPoint.SetLocalRotation(engine::LookRotation(target, {0, 1, 0}));
    cameraPoint.SetLocalEulerAngles(cameraPoint.LocalEulerAngles() + Offset(region));

    if (_cameraAnimation)
        _cameraAnimation->ShowPoint(
            _planet->Transform().InverseTransformPoint(_point->Transform().Position()), -1);
    // Cleared after every handled selection, including those in which no offset would have
    // applied, so a skip never carries over to a later one.
    _skipOffset = false;
}
} // namespace Tavrin::Gameplay::Planet
