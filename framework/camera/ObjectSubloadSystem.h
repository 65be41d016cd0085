#pragma once
// A box hanging in front of the camera, turning with its pivot and growing with the field of view:
// sub-loadable objects whose colliders it overlaps are switched on, those that left it off.
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "framework/camera/CameraMovementComponent.h"
#include "framework/camera/ISubloadObject.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tavrin::Gameplay::SubloadSystem
{
class ObjectSubloadSystem : public CameraSystem::ICameraComponentInit,
                            public CameraSystem::ICameraComponentUpdate,
                            public CameraSystem::ICameraComponentGizmos
{
    ENGINE_TYPE(ObjectSubloadSystem, engine::Reflected)
public:
    static constexpr std::size_t BUFFER_SIZE = 1000;
    // The sub-loadable object a collider of the world belongs to.
    using Resolver = std::function<ISubloadObject*(const engine::physics::Collider&)>;

    void BindFields(engine::FieldReader& r) override;
    void Init(CameraSystem::CameraController* cameraSystem) override;
    void Update(float delta, CameraSystem::CameraController* cameraSystem) override;
    void DrawGizmos(CameraSystem::CameraController*) override {}

    // A world of its own instead of the engine's (benchmarks over bare shapes); set before Init.
    void SetWorld(const engine::physics::PhysicsWorld* world, Resolver resolver)
    {
        _world = world;
        _resolver = std::move(resolver);
    }
    void SetTrigger(engine::GameObject* trigger) { _triggerObject = trigger; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    void SetFovScaleMultiplier(float multiplier) { _fovScaleMultiplier = multiplier; }
    void SetMask(engine::physics::LayerMask mask) { _subloadableMask = mask; }
    void SetConstraintRotation(bool constrain) { _constraintRotation = constrain; }
    const std::vector<ISubloadObject*>& LastObjects() const { return _lastObjects; }
    // Overlap queries run so far: one per step in which the box or the world changed.
    std::size_t QueryCount() const { return _queries; }

private:
    struct Query
    {
        glm::vec3 Position;
        glm::quat Rotation;
        glm::vec3 HalfExtents;
        engine::physics::LayerMask Mask;
        std::uint64_t WorldRevision;
        bool operator==(const Query&) const = default;
    };
    void Requery(const Query& query);

    bool _constraintRotation = true;
    bool _enabled = true;
    float _updateTime = 0;
    float _fovScaleMultiplier = 1;
    engine::physics::LayerMask _subloadableMask = engine::physics::ALL_LAYERS;
    engine::Ref<engine::GameObject> _triggerObject;
    CameraSystem::CameraMovementComponent* _cameraMovement = nullptr;
    glm::vec3 _triggerScale{1.f};
    std::vector<engine::physics::Collider*> _colliders;
    std::unordered_map<std::string, ISubloadObject*> _currentObjects;
    std::vector<ISubloadObject*> _lastObjects;
    const engine::physics::PhysicsWorld* _world = nullptr;
    Resolver _resolver;
    // Set when the volume queries the engine's world, whose shapes follow their objects.
    engine::PhysicsSystem* _physics = nullptr;
    std::optional<Query> _lastQuery;
    std::size_t _queries = 0;
};
} // namespace Tavrin::Gameplay::SubloadSystem
