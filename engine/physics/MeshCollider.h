#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/TriangleMesh.h"

#include <memory>

namespace engine::physics
{
// Tests the mesh's triangles in mesh space, so colliders sharing a mesh share its tree whatever their
// transforms.
class MeshCollider final : public Collider
{
public:
    // Throws std::invalid_argument for a null mesh.
    explicit MeshCollider(std::shared_ptr<const TriangleMesh> mesh);

    const std::shared_ptr<const TriangleMesh>& Mesh() const { return _mesh; }

    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    bool Overlaps(const OrientedBox& box) const override;

private:
    Aabb RefreshWorldCache() override;

    std::shared_ptr<const TriangleMesh> _mesh;
};
} // namespace engine::physics
