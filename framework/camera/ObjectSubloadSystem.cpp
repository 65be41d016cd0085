/*
 * Keeps the sub-loadable objects that a trigger box overlaps switched on, and switches them off
 * once they drop out. Init records the box's designed scale and settles which world to query.
 * Update then fits the box to the camera and packs what the overlap depends on into a Query, and
 * Requery compares the new hits with _lastObjects. Init has to run before Update, which uses
 * _cameraMovement and _world without testing them.
 */
#include "framework/camera/ObjectSubloadSystem.h"

#include "engine/Engine.h"
#include "engine/physics/ColliderComponents.h"

#include <stdexcept>

ENGINE_REGISTER(Tavrin::Gameplay::SubloadSystem::ObjectSubloadSystem,
                "Tavrin.Gameplay.SubloadSystem.ObjectSubloadSystem")

namespace Tavrin::Gameplay::SubloadSystem
{
void ObjectSubloadSystem::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_constraintRotation", _constraintRotation);
    r.Field("_enabled", _enabled);
    r.Field("_updateTime", _updateTime);
    r.Field("_fovScaleMultiplier", _fovScaleMultiplier);
    r.Field("_subloadableMask", _subloadableMask);
    r.Field("_triggerObject", _triggerObject);
}

void ObjectSubloadSystem::Init(CameraSystem::CameraController* cameraSystem)
{
    _cameraMovement = cameraSystem->GetEntityComponent<CameraSystem::CameraMovementComponent>();
    if (!_triggerObject) throw std::runtime_error("ObjectSubloadSystem has no trigger object");
    // Update multiplies this stored scale instead of the box's current one, so growth does not
    // compound: a base x of 2, field of view 60 and multiplier 0.02 give 2.4 on each step.
    _triggerScale = _triggerObject->Transform().LocalScale();
    // With a world set beforehand, its resolver is kept and _physics stays null, so Update skips
    // the Sync.
    if (!_world)
    {
        _physics = &cameraSystem->GetEngine().System<engine::PhysicsSystem>();
        _world = &_physics->World();
        engine::PhysicsSystem* physics = _physics;
        _resolver = [physics](const engine::physics::Collider& shape) -> ISubloadObject*
        {
            engine::Collider* owner = physics->OwnerOf(shape);
            return owner ? owner->GetComponent<ISubloadObject>() : nullptr;
        };
    }
    // Real elements are needed here, because OverlapBox gets data() and size(); a mere reserve
    // would pass a capacity of 0.
    _colliders.assign(BUFFER_SIZE, nullptr);
    _currentObjects.reserve(BUFFER_SIZE);
    _lastObjects.reserve(BUFFER_SIZE);
}

void ObjectSubloadSystem::Update(float /*delta*/, CameraSystem::CameraController* cameraSystem)
{
    if (!_enabled) return;
    engine::Transform& box = _triggerObject->Transform();
    if (_constraintRotation) box.SetLocalRotation(_cameraMovement->PivotRotation());
    const float g = cameraSystem->Camera().FieldOfView * _fovScaleMultiplier;
    box.SetLocalScale({_triggerScale.x * g, _triggerScale.y * g, _triggerScale.z});

    // Sync comes before Revision is read, so that the query compares the world as it is after the
    // shapes moved.
    if (_physics) _physics->Sync();
    const Query query{
        box.Position(), box.Rotation(),
        glm::vec3(_triggerScale.x * g * 0.5f, _triggerScale.y * g * 0.5f, _triggerScale.z * 0.5f),
        _subloadableMask, _world->Revision(_subloadableMask)};
    // The same box over the same world finds the same objects, which are on already: nothing to do.
    // Only the volume switches them, so none can have been switched off meanwhile.
    if (_lastQuery && *_lastQuery == query) return;
    _lastQuery = query;
    Requery(query);
}

void ObjectSubloadSystem::Requery(const Query& query)
{
    ++_queries;
    _currentObjects.clear();
    const std::size_t count = _world->OverlapBox(query.Position, query.HalfExtents, query.Rotation,
                                                 query.Mask, _colliders.data(), _colliders.size());
    // Keying by Key() folds several colliders of one object into one entry; for equal keys emplace
    // keeps the first.
    for (std::size_t i = 0; i < count; ++i)
        if (ISubloadObject* object = _resolver(*_colliders[i]))
            _currentObjects.emplace(object->Key(), object);

    for (ISubloadObject* object : _lastObjects)
        if (!_currentObjects.count(object->Key())) object->SetActive(false);
    _lastObjects.clear();
    for (auto& [key, object] : _currentObjects)
    {
        object->SetActive(true);
        _lastObjects.push_back(object);
    }
}
} // namespace Tavrin::Gameplay::SubloadSystem
