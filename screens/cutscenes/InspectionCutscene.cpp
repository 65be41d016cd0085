/*
 * Flies a plane around the globe from one point to another above a drawn route. InitializeCutscene
 * clones the route line and the plane, turns the plane towards the start and traces the route by
 * swinging the pivot through the same arc. UpdateCutscene turns the plane a little further per
 * frame, with the camera following in camera lock, and raises the end event once the target is
 * near. StopCutscene leaves a short-lived landing effect behind and destroys the plane, the line
 * and the cutscene's own object.
 */
#include "screens/cutscenes/InspectionCutscene.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Routine.h"
#include "engine/render/LineRenderer.h"
#include "framework/camera/CameraAnimationComponent.h"
#include "world/planet/CountryHandler.h"

#include <stdexcept>

namespace Tavrin::Gameplay::Cutscenes
{
ENGINE_REGISTER(InspectionCutscene, "Tavrin.Gameplay.Cutscenes.InspectionCutscene")

namespace
{
// The stored type must match exactly, or the cast throws std::bad_any_cast; pointers too have to
// be stored as the very pointer type that is asked for.
template <class T> T Arg(const CutsceneArgs& args, size_t index)
{
    if (index >= args.size()) throw std::invalid_argument("The inspection cutscene needs six arguments");
    return std::any_cast<T>(args[index]);
}

// Turns the transform about its own up axis around the globe's centre (the world origin).
void TurnAroundCentre(engine::Transform& t, float degrees)
{
    // The turn leaves the up axis itself unchanged, so repeated calls keep to one circle. A
    // transform at the centre stays where it is and swings its children around instead.
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(t.Up()));
    t.SetPosition(q * t.Position());
    t.SetRotation(q * t.Rotation());
}

// The landing effect outlives the cutscene by a few seconds, then goes.
class LandingEffectTimer : public engine::Component
{
    ENGINE_TYPE_INLINE(LandingEffectTimer, engine::Component, "Tavrin.Gameplay.Cutscenes.LandingEffectTimer")
public:
    // The routine runs on the effect's own object, so it goes on after the cutscene has been
    // destroyed.
    void Begin(float seconds) { StartRoutine(Run(seconds)); }

private:
    engine::Routine Run(float seconds)
    {
        co_await engine::WaitSeconds(seconds);
        GetEngine().Destroy(&Owner());
    }
};
} // namespace

void InspectionCutscene::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_time", _time);
    r.Field("_targetZoom", _targetZoom);
    r.Field("_spyPlane", _spyPlane);
    r.Field("_exploreAnimationPrefab", _exploreAnimationPrefab);
    r.Field("_inspectionCurve", _inspectionCurve);
    r.Field("_inspectionLine", _inspectionLine);
    r.Field("_lineRange", _lineRange);
}

glm::vec3 InspectionCutscene::InitializeCutscene(const CutsceneArgs& args)
{
    const auto start = Arg<glm::vec3>(args, 0);
    const auto end = Arg<glm::vec3>(args, 1);
    auto* parent = Arg<engine::Transform*>(args, 2);
    _cameraAnimation = Arg<CameraSystem::CameraAnimationComponent*>(args, 3);
    _speed = Arg<float>(args, 4);
    auto* pivot = Arg<engine::Transform*>(args, 5);
    // The camera component is not required: UpdateCutscene checks it before use and flies without
    // it.
    if (!parent || !pivot)
        throw std::invalid_argument("The inspection cutscene needs the planet and the route pivot");
    if (!_spyPlane || !_inspectionLine)
        throw std::logic_error("The inspection cutscene " + Owner().Name() +
                               " has no plane or route template");
    _parent = &parent->Object();
    engine::Engine& engine = GetEngine();

    engine::GameObject* line = engine.Clone(_inspectionLine->Owner(), &Owner());
    line->SetActive(true);
    _line = line->GetComponent<engine::render::LineRenderer>();
    // The route points are collected below as world positions, so the line must not apply its own
    // transform to them.
    _line->UseWorldSpace = true;

    engine::GameObject* plane = engine.Clone(_spyPlane->Owner(), &parent->Object());
    plane->SetActive(true);
    _currentPlane = plane->GetComponent<SphereObject>();
    // The cross product is the axis that carries start to end: from (0, 0, 1) to (1, 0, 0) it is
    // (0, 1, 0), and a turn of 90 degrees about it leads from one to the other. Points in the same
    // or opposite directions give no axis, hence the fallback.
    glm::vec3 up = glm::cross(start, end);
    if (glm::length(up) < 1e-6f) up = glm::vec3(0, 1, 0);
    const glm::quat rotation = engine::LookRotation(start, up);
    plane->Transform().SetLocalRotation(rotation);

    _endPoint = parent->TransformPoint(end);
    _animating = true;
    // Set afresh for each flight, because tracing the route leaves the pivot turned.
    pivot->SetLocalRotation(rotation);

    const float t = Planet::CountryHandler::Angle(start, end);
    std::vector<glm::vec3> points;
    if (t > 0 && pivot->ChildCount() > 0)
    {
        // The pivot turns before a point is taken, so the route begins one step after the start.
        // For an angle of 60 the step is 3 and the points lie at 3, 6 and so on up to 60, while
        // the curve is read backwards from 1 to 0.05. Its value scales the pivot and so sets how
        // far out the child sits.
        const float step = t / float(ROUTE_STEPS);
        for (float u = t; u > 0; u -= step)
        {
            pivot->SetLocalScale(glm::vec3(1.f) * _inspectionCurve.Evaluate(u / t));
            TurnAroundCentre(*pivot, step);
            points.push_back(pivot->GetChild(0).Position());
        }
    }
    _line->SetPositions(std::move(points));
    return parent->TransformPoint(start);
}

glm::vec3 InspectionCutscene::PlanePosition() const
{
    SphereObject* plane = _currentPlane.Get();
    if (!plane) return _endPoint;
    // The body's position is preferred, as a root at the globe's centre would not change position
    // while it turns.
    engine::GameObject* body = plane->ChildObject.Get();
    return body ? body->Transform().Position() : plane->Transform().Position();
}

void InspectionCutscene::StartCutscene()
{
    StartEvent.Raise();
    _animating = true;
}

void InspectionCutscene::UpdateCutscene(float delta, CameraSystem::CustomCameraOffset&)
{
    if (!_animating) return;
    SphereObject* plane = _currentPlane.Get();
    if (Mode != CutsceneType::CAMERA_LOCK && Mode != CutsceneType::ANIMATION) return;
    // A plane that no longer exists counts as arrived, so the cutscene still ends.
    const bool flying = plane && glm::distance(PlanePosition(), _endPoint) >= ARRIVAL_DISTANCE;
    engine::GameObject* parent = _parent.Get();
    if (flying)
    {
        // Speed is in degrees per second: 30 over a frame of 0.02 seconds turns the plane by 0.6
        // degrees.
        TurnAroundCentre(plane->Transform(), _speed * delta);
        if (Mode == CutsceneType::CAMERA_LOCK && _cameraAnimation)
        {
            const glm::vec3 at = PlanePosition();
            _cameraAnimation->ShowPoint(parent ? parent->Transform().InverseTransformPoint(at) : at,
                                        _targetZoom);
        }
        return;
    }
    // The last aim is the target itself, since the plane may stop a little short of it.
    if (Mode == CutsceneType::CAMERA_LOCK && _cameraAnimation)
        _cameraAnimation->ShowPoint(parent ? parent->Transform().InverseTransformPoint(_endPoint) : _endPoint,
                                    -1);
    // Cleared before the event is raised, so that a further update does not report the end again.
    _animating = false;
    OnCutsceneEnd().Raise(this);
}

CutsceneObjects InspectionCutscene::GetObjects()
{
    SphereObject* plane = _currentPlane.Get();
    engine::GameObject* body = plane ? plane->ChildObject.Get() : nullptr;
    engine::Transform* at = body ? &body->Transform() : (plane ? &plane->Owner().Transform() : nullptr);
    return {at, _time};
}

void InspectionCutscene::StopCutscene()
{
    EndEvent.Raise();
    engine::Engine& engine = GetEngine();
    if (SphereObject* plane = _currentPlane.Get())
    {
        if (_exploreAnimationPrefab)
        {
            // The effect gets the plane's parent along with its local angles; under another parent
            // the same angles could point elsewhere on the globe.
            engine::Transform* parent = plane->Transform().Parent();
            engine::GameObject* effect =
                engine.Clone(*_exploreAnimationPrefab.Get(), parent ? &parent->Object() : nullptr);
            effect->SetActive(true);
            effect->Transform().SetLocalEulerAngles(plane->Transform().LocalEulerAngles());
            effect->AddComponent<LandingEffectTimer>()->Begin(LANDING_SECONDS);
        }
        engine.Destroy(&plane->Owner());
    }
    if (auto* line = _line.Get()) engine.Destroy(&line->Owner());
    // Unlike a cutscene the runner forgets, this clone would otherwise stay in the scene.
    engine.Destroy(&Owner());
}
} // namespace Tavrin::Gameplay::Cutscenes
