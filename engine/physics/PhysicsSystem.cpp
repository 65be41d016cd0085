/*
 * Ties collider components to shapes in a physics world and turns the world's answers back into
 * components. Add registers a shape with its owner, Sync copies changed placements and layers onto
 * the shapes, and both ray queries run Sync first and then map their hits through the owner table.
 * The static queries forward to the system of the current engine. Triangle meshes are cached here
 * by mesh id.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/Engine.h"
#include "engine/physics/ColliderComponents.h"
#include "engine/physics/TriangleMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine
{
GameObject* RaycastHit::Object() const
{
    return Collider ? Collider->OwnerPtr() : nullptr;
}

physics::Collider& PhysicsSystem::Add(Collider& owner, std::unique_ptr<physics::Collider> shape)
{
    shape->Name = owner.Owner().Name();
    // A layer mask has 32 bits, so the number is wrapped into 0..31: layer 33 lands on 1.
    shape->SetLayer(owner.Owner().Layer() & 31);
    shape->SetTransform(owner.Transform().LocalToWorldMatrix());
    physics::Collider& added = _world.Add(std::move(shape));
    _owners[&added] = &owner;
    _components.push_back(&owner);
    return added;
}

// Does nothing for a component without a shape. The world destroys the shape, so the owner entry
// goes first and no lookup can return a stale one. Components are held as raw pointers that Sync
// dereferences, so a component must be removed here before it dies.
void PhysicsSystem::Remove(Collider& owner)
{
    physics::Collider* shape = owner.Shape();
    if (!shape) return;
    _owners.erase(shape);
    _components.erase(std::remove(_components.begin(), _components.end(), &owner), _components.end());
    _world.Remove(*shape);
}

void PhysicsSystem::Sync()
{
    // Shapes take their placement when added, so nothing can be stale while no transform or layer changed.
    if (_syncedRevision == Transform::Revision()) return;
    // Only the shapes under a transform that changed since the last pass can have moved: planes crossing
    // the sky leave the borders' hundreds of placements as they were.
    const std::uint64_t since = _syncedRevision.value_or(0);
    _syncedRevision = Transform::Revision();
    for (Collider* c : _components)
    {
        physics::Collider* shape = c->Shape();
        if (c->Transform().ChangedSince(since))
        {
            const glm::mat4 m = c->Transform().LocalToWorldMatrix();
            // An equal matrix is not written again, since moving a shape makes the world rebuild
            // its tree at the next query.
            if (m != shape->Transform()) shape->SetTransform(m);
        }
        // Wrapped as in Add, or a layer above 31 would differ from the shape's on every pass.
        const int layer = c->Owner().Layer() & 31;
        if (layer != shape->Layer()) shape->SetLayer(layer);
    }
}

std::shared_ptr<const physics::TriangleMesh> PhysicsSystem::TrianglesOf(const render::Mesh& mesh)
{
    // The first request for an id creates an empty entry; the null test catches it even when the
    // mesh's revision equals the default 0. Later a differing revision replaces the triangles,
    // while holders of the old pointer keep the old ones alive.
    auto& cached = _triangles[mesh.Id()];
    if (!cached.Triangles || cached.Revision != mesh.Revision())
    {
        cached.Triangles = mesh.ToTriangleMesh();
        cached.Revision = mesh.Revision();
    }
    return cached.Triangles;
}

Collider* PhysicsSystem::OwnerOf(const physics::Collider& shape) const
{
    auto it = _owners.find(&shape);
    return it == _owners.end() ? nullptr : it->second;
}

RaycastHit PhysicsSystem::ToHit(const physics::RaycastHit& hit) const
{
    RaycastHit out;
    out.Point = hit.Point;
    out.Normal = hit.Normal;
    out.Distance = hit.Distance;
    out.TriangleIndex = hit.TriangleIndex;
    out.Collider = hit.Collider ? OwnerOf(*hit.Collider) : nullptr;
    return out;
}

std::optional<RaycastHit> PhysicsSystem::Raycast(const physics::Ray& ray, float maxDistance,
                                                 physics::LayerMask mask)
{
    Sync();
    auto hit = _world.Raycast(ray, maxDistance, mask);
    if (!hit) return std::nullopt;
    return ToHit(*hit);
}

std::vector<RaycastHit> PhysicsSystem::RaycastAll(const physics::Ray& ray, float maxDistance,
                                                  physics::LayerMask mask)
{
    Sync();
    std::vector<RaycastHit> out;
    for (auto& h : _world.RaycastAll(ray, maxDistance, mask))
        out.push_back(ToHit(h));
    return out;
}

std::optional<RaycastHit> Physics::Raycast(const physics::Ray& ray, float maxDistance,
                                           physics::LayerMask mask)
{
    return Engine::Current().System<PhysicsSystem>().Raycast(ray, maxDistance, mask);
}

std::optional<RaycastHit> Physics::Raycast(const render::Camera& camera, const glm::vec2& screenPoint,
                                           float maxDistance, physics::LayerMask mask)
{
    return Raycast(camera.ScreenPointToRay(screenPoint), maxDistance, mask);
}

std::vector<RaycastHit> Physics::RaycastAll(const physics::Ray& ray, float maxDistance,
                                            physics::LayerMask mask)
{
    return Engine::Current().System<PhysicsSystem>().RaycastAll(ray, maxDistance, mask);
}
} // namespace engine
