/*
 * Answers ray and box queries for a placed triangle mesh by carrying the query into mesh space,
 * asking the shared mesh there and bringing a ray hit back to world space.
 */
#include "engine/physics/MeshCollider.h"

#include <stdexcept>

namespace engine::physics
{
MeshCollider::MeshCollider(std::shared_ptr<const TriangleMesh> mesh) : _mesh(std::move(mesh))
{
    if (_mesh == nullptr) throw std::invalid_argument("mesh collider needs a mesh");
    Refresh();
}

Aabb MeshCollider::RefreshWorldCache()
{
    return _mesh->Bounds().Transformed(Transform());
}

bool MeshCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const
{
    glm::vec3 origin, direction;
    ToLocal(ray, origin, direction);
    TriangleMesh::Hit local;
    if (!_mesh->Raycast(origin, direction, maxDistance, local)) return false;
    const glm::vec3 normal = NormalToWorld(local.Normal);
    // T serves as the world distance because both spaces share one ray parameter: with a mesh
    // scaled by 2, a gap of 10 is 5 local units along a direction of length 0.5, so T is still 10.
    hit.Distance = local.T;
    hit.Point = ray.At(local.T);
    hit.Normal = glm::dot(normal, ray.Direction) > 0.0f ? -normal : normal;
    hit.TriangleIndex = local.TriangleIndex;
    return true;
}

bool MeshCollider::Overlaps(const OrientedBox& box) const
{
    return _mesh->Overlaps(box.Transformed(InverseTransform()));
}
} // namespace engine::physics
