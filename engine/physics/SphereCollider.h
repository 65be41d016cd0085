#pragma once

#include "engine/physics/Collider.h"

namespace engine::physics
{
// Stays round under any transform: its world radius is the radius times the largest axis scale.
class SphereCollider final : public Collider
{
public:
    explicit SphereCollider(float radius, const glm::vec3& center = glm::vec3(0.0f));

    float Radius() const { return _radius; }
    const glm::vec3& Center() const { return _center; }

    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    bool Overlaps(const OrientedBox& box) const override;

private:
    Aabb RefreshWorldCache() override;

    float _radius;
    glm::vec3 _center;
    glm::vec3 _worldCenter{0.0f};
    float _worldRadius = 0.0f;
};
} // namespace engine::physics
