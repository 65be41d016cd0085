#pragma once

#include "engine/physics/Collider.h"

namespace engine::physics
{
// A box in its own space; under a non-uniform scale with rotation it is exact as the sheared box it becomes.
class BoxCollider final : public Collider
{
public:
    explicit BoxCollider(const glm::vec3& halfExtents, const glm::vec3& center = glm::vec3(0.0f));

    const glm::vec3& HalfExtents() const { return _halfExtents; }
    const glm::vec3& Center() const { return _center; }

    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    bool Overlaps(const OrientedBox& box) const override;

private:
    Aabb RefreshWorldCache() override;

    glm::vec3 _halfExtents;
    glm::vec3 _center;
    OrientedBox _worldBox;
};
} // namespace engine::physics
