/*
 * Turns an object to suit its place on the globe and switches it on or off from a list of
 * conditions. The fields decide whether the turning is repeated in each update or left to explicit
 * calls.
 */
#include "framework/utils/SphereObject.h"

#include "engine/Fields.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>

ENGINE_REGISTER(SphereObject, "SphereObject")

void SphereObject::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    // a bit vector cannot be bound by reference, so it is read whole
    if (r.Has("ActiveConditions")) ActiveConditions = r.Json()["ActiveConditions"].get<std::vector<bool>>();
    // Must be read before the hook is dropped below, since that choice depends on it.
    r.Field("_playModeUpdate", _playModeUpdate);
    r.Field("_rotation", _rotation);
    r.Field("_degr", _degr);
    r.Field("_currentCondition", _currentCondition);
    r.Field("ChildObject", ChildObject);
    // Thousands stand on the globe: without play-mode turning they have nothing to do per frame.
    if (!_playModeUpdate) DropHooks(HOOK_UPDATE);
}

void SphereObject::SetActive(int conditionIndex, bool active)
{
    if (conditionIndex < 0 || size_t(conditionIndex) >= ActiveConditions.size())
    {
        engine::Log::Error("Not enough conditions!");
        return;
    }
    ActiveConditions[size_t(conditionIndex)] = active;
    // One false condition hides the object: {true, false} stays off until index 1 is set to true.
    Owner().SetActive(
        std::all_of(ActiveConditions.begin(), ActiveConditions.end(), [](bool b) { return b; }));
}

void SphereObject::ExecuteRotate(bool inverse)
{
    engine::Transform& t = Transform();
    glm::vec3 p = t.LocalPosition();
    // Uses the local position, so the direction is measured from the parent's origin; a length of
    // 1e-5 or less gives a zero vector instead of dividing by almost nothing.
    glm::vec3 d = glm::length(p) > 1e-5f ? glm::normalize(p) : glm::vec3(0.f);
    if (inverse) d = -d;
    t.SetLocalRotation(engine::LookRotation(d, {0, 1, 0}));
    glm::vec3 e = t.LocalEulerAngles();
    e.x -= 90.f;
    t.SetLocalEulerAngles(e);
}

void SphereObject::OrientToCentre()
{
    engine::Transform& t = Transform();
    glm::vec3 p = t.Position();
    glm::vec3 d = glm::length(p) > 1e-5f ? glm::normalize(p) : glm::vec3(0.f);
    // At the world origin there is no direction to the centre, so the rotation stays as it was.
    if (glm::dot(d, d) < 1e-10f) return;
    t.SetRotation(engine::LookRotation(-d, {0, 1, 0}));
    // With the defaults, (1, 0, 0) times 90 adds 90 degrees about x.
    t.SetEulerAngles(t.EulerAngles() + _rotation * float(_degr));
}

void SphereObject::Update()
{
    if (_playModeUpdate) OrientToCentre();
}
