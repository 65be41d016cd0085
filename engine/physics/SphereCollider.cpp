/*
 * Tests rays and boxes against a sphere using a cached world centre and radius, which
 * RefreshWorldCache has to renew after a transform change and before the next query.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace engine::physics
{
SphereCollider::SphereCollider(float radius, const glm::vec3& center) : _radius(radius), _center(center)
{
    Refresh();
}

Aabb SphereCollider::RefreshWorldCache()
{
    const glm::mat3 linear(Transform());
    const float scale = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
    _worldCenter = glm::vec3(Transform() * glm::vec4(_center, 1.0f));
    // The absolute value keeps a negative radius from swapping Min and Max below, which would make
    // the bounds count as empty.
    _worldRadius = std::abs(_radius) * scale;
    return {_worldCenter - _worldRadius, _worldCenter + _worldRadius};
}

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const
{
    const glm::vec3 offset = ray.Origin - _worldCenter;
    const float outside = glm::dot(offset, offset) - _worldRadius * _worldRadius;
    const float along = glm::dot(offset, ray.Direction);
    // Inside, or outside and heading away.
    if (outside < 0.0f || along > 0.0f) return false;
    // Quadratic for a unit direction: from 5 units away, straight at a radius of 1, outside is 24
    // and along is -5, which leaves 1 here and a distance of 5 - 1 = 4.
    const float discriminant = along * along - outside;
    if (discriminant < 0.0f) return false;
    const float distance = -along - std::sqrt(discriminant);
    if (distance > maxDistance) return false;
    hit.Distance = distance;
    hit.Point = ray.At(distance);
    // At radius 0 the hit point is the centre itself, which leaves no vector to normalise.
    hit.Normal = _worldRadius > 0.0f ? glm::normalize(hit.Point - _worldCenter) : -ray.Direction;
    hit.TriangleIndex = -1;
    return true;
}

bool SphereCollider::Overlaps(const OrientedBox& box) const
{
    return BoxSphere(box, _worldCenter, _worldRadius);
}
} // namespace engine::physics
