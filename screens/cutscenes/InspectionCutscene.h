#pragma once
// The inspection flight: a small spy plane flies along the great circle from the player's capital to
// the inspected region over a dotted route drawn above the globe; locking the camera, the camera trails
// the plane. The flight ends when the plane is within reach of the target, or by its time.
//
// Arguments, in order: the start and end points (glm::vec3, in the parent's space), the parent
// (engine::Transform*, the planet), the rig's CameraAnimationComponent*, the speed in degrees per
// second (float) and the route pivot (engine::Transform*, whose first child sits at the route's radius).
#include "framework/cutscenes/Cutscene.h"
#include "framework/utils/SphereObject.h"

namespace engine::render
{
class LineRenderer;
}
namespace Tavrin::Gameplay::CameraSystem
{
class CameraAnimationComponent;
}

namespace Tavrin::Gameplay::Cutscenes
{
class InspectionCutscene : public Cutscene
{
    ENGINE_TYPE(InspectionCutscene, Cutscene)
public:
    // The plane has landed this close to the target.
    static constexpr float ARRIVAL_DISTANCE = 0.4f;
    static constexpr int ROUTE_STEPS = 20;
    static constexpr float LANDING_SECONDS = 3.f;

    void BindFields(engine::FieldReader& r) override;
    float Time() const override { return _time; }
    float TargetZoom() const override { return _targetZoom; }
    glm::vec3 InitializeCutscene(const CutsceneArgs& args) override;
    void StartCutscene() override;
    void StopCutscene() override;
    void UpdateCutscene(float delta, CameraSystem::CustomCameraOffset& customCameraOffset) override;
    // The plane body's transform and the longest flight time.
    CutsceneObjects GetObjects() override;

    SphereObject* Plane() const { return _currentPlane.Get(); }
    engine::render::LineRenderer* Route() const { return _line.Get(); }

    float _time = 10;
    float _targetZoom = 0.3f;
    engine::Ref<SphereObject> _spyPlane;
    engine::Ref<engine::GameObject> _exploreAnimationPrefab;
    engine::AnimationCurve _inspectionCurve;
    engine::Ref<engine::render::LineRenderer> _inspectionLine;
    float _lineRange = 0;

private:
    glm::vec3 PlanePosition() const;

    engine::Ref<engine::render::LineRenderer> _line;
    bool _animating = false;
    float _speed = 0;
    glm::vec3 _endPoint{0.f};
    CameraSystem::CameraAnimationComponent* _cameraAnimation = nullptr;
    engine::Ref<SphereObject> _currentPlane;
    engine::Ref<engine::GameObject> _parent;
};
} // namespace Tavrin::Gameplay::Cutscenes
