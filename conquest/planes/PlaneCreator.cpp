/*
 * Sends collectable planes around a globe at random intervals. Each tick draws the next interval,
 * picks a random start region and a random target on a common great circle, and hands both to
 * SendPlane. The plane object sits at the globe's centre and only turns there, while its model,
 * the first child, is what is seen to travel. A coroutine keyed by the plane's transform runs the
 * flight until the model has shrunk at the target, or until a tap stops it and raises the events.
 */
#include "conquest/planes/PlaneCreator.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Math.h"
#include "framework/utils/ObjectCoroutine.h"
#include "world/planet/PlanetSystem.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(PlaneCreator, "Tavrin.Gameplay.Controllers.PlaneCreator")

namespace
{
// The great circle's axis, or nothing when the two directions are (almost) on one line.
bool FlightAxis(const glm::vec3& from, const glm::vec3& to, glm::vec3& axis)
{
    // Normalizing a vector of almost no length would give NaN, and NaN would slip through the
    // length test below, since every comparison with it is false.
    if (glm::length(from) < 1e-6f || glm::length(to) < 1e-6f) return false;
    axis = glm::cross(glm::normalize(from), glm::normalize(to));
    // The cross product of two unit vectors is as long as the sine of their angle, so this one
    // test catches equal and opposite directions alike. A limit of 0.001 means about 0.06 degrees
    // off the line.
    if (glm::length(axis) < PlaneCreator::MIN_AXIS_LENGTH) return false;
    axis = glm::normalize(axis);
    return true;
}
} // namespace

void PlaneCreator::BindFields(engine::FieldReader& r)
{
    TickableEntity::BindFields(r);
    r.Field("_collectables", _collectables);
    r.Field("_spawnTimeRange", _spawnTimeRange);
    r.Field("_movementSpeed", _movementSpeed);
    r.Field("_spawnSpeed", _spawnSpeed);
}

void PlaneCreator::Initialize(EntitySystem* entitySystem)
{
    _planetSystem = entitySystem->Systems()->GetSystemOfType<Planet::PlanetSystem>();
    // The first interval is drawn here, because Tick draws a new one only when it runs.
    _tickTime = engine::Engine::Current().GetRandom().Range(_spawnTimeRange.x, _spawnTimeRange.y);
    _objectCoroutine.Reset(_planetSystem ? ObjectCoroutine::CreateFor(_planetSystem->Transform()) : nullptr);
}

void PlaneCreator::Tick()
{
    engine::Random& random = engine::Engine::Current().GetRandom();
    // Drawn before the early returns, so a tick that sends nothing still gets a fresh interval.
    _tickTime = random.Range(_spawnTimeRange.x, _spawnTimeRange.y);
    if (!_planetSystem) return;
    const Countries::RegionList& regions = _planetSystem->Regions;
    if (regions.size() < 2) return;
    // The result is used as an index, so this relies on Range leaving out its upper bound for
    // integers.
    const int startIndex = random.Range(0, int(regions.size()));
    // The target among the others that a great circle joins to the start, so an opposite region
    // never costs a tick.
    const Countries::IRegion& start = *regions[size_t(startIndex)];
    std::vector<const Countries::IRegion*> targets;
    targets.reserve(regions.size());
    glm::vec3 axis;
    for (size_t i = 0; i < regions.size(); ++i)
        if (int(i) != startIndex && FlightAxis(start.MiddlePosition(), regions[i]->MiddlePosition(), axis))
            targets.push_back(regions[i].get());
    if (targets.empty()) return;
    SendPlane(start, *targets[size_t(random.Range(0, int(targets.size())))]);
}

Collectable* PlaneCreator::SendPlane(const Countries::IRegion& start, const Countries::IRegion& target)
{
    glm::vec3 axis;
    if (!_planetSystem || !_objectCoroutine.Get() ||
        !FlightAxis(start.MiddlePosition(), target.MiddlePosition(), axis))
        return nullptr;
    Collectable* plane = CreateCollectable(_collectables, _planetSystem->Owner());
    if (!plane) return nullptr;
    engine::Transform& t = plane->Transform();
    t.SetLocalPosition(glm::vec3(0.f));
    // Forward to the start, up along the circle's axis: turning about the up carries it to the target.
    t.SetLocalRotation(engine::LookRotation(glm::normalize(start.MiddlePosition()), axis));
    // Flight compares this point with the model's world position, so it is taken out of the
    // planet's local space here.
    const glm::vec3 targetWorld = _planetSystem->Transform().TransformPoint(target.MiddlePosition());
    // Starting the routine under the plane's transform lets the tap handler stop this flight and
    // leave the others running.
    _objectCoroutine->StartNew(Flight(&plane->Owner(), targetWorld), &t);
    plane->OnInteract.Subscribe(
        [this, plane](Interactables::IInteractable*)
        {
            // The flight has to stop first, or it would go on turning the plane and destroy it at
            // its end. A stopped routine reaches none of its own last steps, so the event is
            // raised here.
            _objectCoroutine->StopFor(&plane->Transform());
            OnCollectableInteracted.Raise(plane, "plane",
                                          ModelPosition(plane->Owner(), _planetSystem->Transform()));
            OnPlaneDestroyed.Raise();
        });
    return plane;
}

// The atan2 of the sine and cosine parts keeps the sign that an arc cosine would lose. With the
// model at 10 degrees and the target at 40 the result is 30; with the model at 45 it is -5. The
// axis must have unit length, or the sine part is scaled and the angle comes out wrong.
float PlaneCreator::DegreesToGo(const glm::vec3& current, const glm::vec3& target, const glm::vec3& axis)
{
    const glm::vec3 c = glm::normalize(current), g = glm::normalize(target);
    return glm::degrees(std::atan2(glm::dot(axis, glm::cross(c, g)), glm::dot(c, g)));
}

// Turns by speed times frame time: 10 degrees a second over a frame of 0.02 s gives 0.2 degrees.
// The up vector is itself the axis, so it stays unchanged and the plane keeps to its circle.
void PlaneCreator::Turn(engine::Transform& plane) const
{
    // About the globe's centre (the world origin), right-handed about the plane's up.
    const glm::quat turn =
        glm::angleAxis(glm::radians(_movementSpeed * engine::Time::DeltaTime()), glm::normalize(plane.Up()));
    plane.SetPosition(turn * plane.Position());
    plane.SetRotation(turn * plane.Rotation());
}

// Runs three stages, turning the plane in each: grow from half to full size, cruise to the target,
// shrink the model. The object can be destroyed between frames, so the Ref is tested after every
// wait before the transform is used again. The target is taken by value because the routine
// outlives the call.
engine::Routine PlaneCreator::Flight(engine::GameObject* object, glm::vec3 target)
{
    engine::Ref<engine::GameObject> plane(object);
    engine::Transform& t = object->Transform();
    auto model = [&]() -> engine::Transform* { return t.ChildCount() > 0 ? &t.GetChild(0) : nullptr; };

    const float full = t.LocalScale().x;
    // With a full scale of 1 and a spawn speed of 1 the growth takes half a second.
    float scale = full * 0.5f;
    t.SetLocalScale(glm::vec3(scale));
    while (plane.Get() && scale < full)
    {
        scale += _spawnSpeed * engine::Time::DeltaTime();
        t.SetLocalScale(glm::vec3(std::min(scale, full)));
        Turn(t);
        co_await engine::NextFrame();
    }
    if (plane.Get()) t.SetLocalScale(glm::vec3(full));

    // By the angle still to go, not by distance: a model flying high never comes within any fixed
    // distance of the ground point, and would circle for ever.
    while (plane.Get())
    {
        const engine::Transform* m = model();
        // Without a model the forward vector serves as the direction, since SendPlane aimed it at
        // the start and it turns with the plane.
        const glm::vec3 at = m ? m->Position() : t.Forward();
        // The angle turns negative past the target, so a long frame that jumps over the 0.5 degree
        // window, say from 0.7 to -0.3, still ends the cruise.
        if (DegreesToGo(at, target, glm::normalize(t.Up())) <= ARRIVAL_DEGREES) break;
        Turn(t);
        co_await engine::NextFrame();
    }

    while (plane.Get())
    {
        engine::Transform* m = model();
        if (!m || m->LocalScale().x <= 0) break;
        // Clamping at zero keeps the scale from turning negative and mirroring the model; the test
        // above then ends the loop in the next frame.
        m->SetLocalScale(
            glm::max(m->LocalScale() - glm::vec3(_spawnSpeed * engine::Time::DeltaTime()), glm::vec3(0.f)));
        Turn(t);
        co_await engine::NextFrame();
    }

    if (plane.Get())
        engine::Engine::Current().Destroy(object);
    else
        OnPlaneDestroyed.Raise();
}
} // namespace Tavrin::Gameplay::Controllers
