/*
 * Connects scene components to shapes in the physics world. Enabling asks the subclass for a shape
 * through MakeShape and hands it to the PhysicsSystem, keeping only a plain pointer; disabling
 * removes it and clears that pointer. Size and centre are read when a shape is made.
 */
#include "engine/physics/ColliderComponents.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace engine
{
ENGINE_REGISTER(Collider, "engine.Collider")
ENGINE_REGISTER(SphereCollider, "engine.SphereCollider")
ENGINE_REGISTER(BoxCollider, "engine.BoxCollider")
ENGINE_REGISTER(MeshCollider, "engine.MeshCollider")

void Collider::OnEnable()
{
    auto shape = MakeShape();
    // A mesh collider without triangles yields no shape; it stays enabled with a null Shape().
    if (!shape) return;
    _shape = &GetEngine().System<PhysicsSystem>().Add(*this, std::move(shape));
}

void Collider::OnDisable()
{
    if (_shape) GetEngine().System<PhysicsSystem>().Remove(*this);
    _shape = nullptr;
}

void Collider::Rebuild()
{
    // Without a shape there is nothing to replace, and the new size is used when one is next made.
    if (!_shape) return;
    OnDisable();
    OnEnable();
}

void SphereCollider::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("radius", _radius);
    r.Field("center", Center);
}

void SphereCollider::SetRadius(float radius)
{
    _radius = radius;
    Rebuild();
}

std::unique_ptr<physics::Collider> SphereCollider::MakeShape()
{
    return std::make_unique<physics::SphereCollider>(_radius, Center);
}

void BoxCollider::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("size", Size);
    r.Field("center", Center);
}

std::unique_ptr<physics::Collider> BoxCollider::MakeShape()
{
    // Size is the full edge length while the shape takes half extents, so an edge of 1 gives 0.5.
    return std::make_unique<physics::BoxCollider>(Size * 0.5f, Center);
}

void MeshCollider::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    std::string path;
    r.Field("mesh", path);
    // With no path given, SharedMesh keeps its value.
    if (!path.empty()) SharedMesh = Engine::Current().System<render::RenderSystem>().LoadMesh(path);
}

std::unique_ptr<physics::Collider> MeshCollider::MakeShape()
{
    std::shared_ptr<render::Mesh> mesh = SharedMesh;
    if (!mesh)
        if (auto* filter = GetComponent<render::MeshFilter>()) mesh = filter->SharedMesh;
    // The filter's mesh can be null as well, so the check follows both choices.
    if (!mesh || mesh->TriangleCount() == 0) return nullptr;
    return std::make_unique<physics::MeshCollider>(GetEngine().System<PhysicsSystem>().TrianglesOf(*mesh));
}
} // namespace engine
