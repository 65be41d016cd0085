#pragma once
// Colliders on scene objects. While enabled on an active object each keeps a shape in the engine's physics
// world; the world follows the objects' transforms and layers at every query.
#include "engine/Object.h"
#include "engine/physics/Collider.h"

#include <memory>

namespace engine::render
{
class Mesh;
}

namespace engine
{
class Collider : public Component
{
    ENGINE_TYPE(Collider, Component)
public:
    void OnEnable() override;
    void OnDisable() override;
    // The shape in the physics world while enabled; null otherwise.
    physics::Collider* Shape() const { return _shape; }

protected:
    virtual std::unique_ptr<physics::Collider> MakeShape() = 0;
    // Makes the shape again after a size change.
    void Rebuild();

private:
    physics::Collider* _shape = nullptr;
};

class SphereCollider : public Collider
{
    ENGINE_TYPE(SphereCollider, Collider)
public:
    void BindFields(FieldReader& r) override;
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    glm::vec3 Center{0.0f};

protected:
    std::unique_ptr<physics::Collider> MakeShape() override;

private:
    float _radius = 0.5f;
};

class BoxCollider : public Collider
{
    ENGINE_TYPE(BoxCollider, Collider)
public:
    void BindFields(FieldReader& r) override;
    glm::vec3 Size{1.0f};
    glm::vec3 Center{0.0f};

protected:
    std::unique_ptr<physics::Collider> MakeShape() override;
};

// Uses its own mesh when one is set, else the object's mesh filter.
class MeshCollider : public Collider
{
    ENGINE_TYPE(MeshCollider, Collider)
public:
    void BindFields(FieldReader& r) override;
    std::shared_ptr<render::Mesh> SharedMesh;

protected:
    std::unique_ptr<physics::Collider> MakeShape() override;
};
} // namespace engine
