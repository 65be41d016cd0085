/*
 * Implements a box shape that answers rays in its own space and overlap tests in world space. Each
 * refresh rebuilds the cached world box from the centre, half extents and transform, and Overlaps
 * reads only that cache.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>

namespace engine::physics
{
BoxCollider::BoxCollider(const glm::vec3& halfExtents, const glm::vec3& center)
    : _halfExtents(glm::abs(halfExtents)), _center(center)
{
    // Runs last because it calls RefreshWorldCache, which reads both members.
    Refresh();
}

Aabb BoxCollider::RefreshWorldCache()
{
    _worldBox = OrientedBox::FromRotation(_center, _halfExtents, glm::mat3(1.0f)).Transformed(Transform());
    return _worldBox.Bounds();
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const
{
    glm::vec3 origin, direction;
    ToLocal(ray, origin, direction);
    origin -= _center;
    // A zero component gives an infinity, which leaves that axis unbounded when the origin lies
    // strictly between its two faces.
    const glm::vec3 inverse = 1.0f / direction;
    const glm::vec3 t1 = (-_halfExtents - origin) * inverse;
    const glm::vec3 t2 = (_halfExtents - origin) * inverse;
    const glm::vec3 near = glm::min(t1, t2);
    const glm::vec3 far = glm::max(t1, t2);
    // The face entered is on the slab crossed last; a negative entry means the box is behind or around the
    // origin.
    const int axis = near.x >= near.y && near.x >= near.z ? 0 : (near.y >= near.z ? 1 : 2);
    const float distance = near[axis];
    if (distance < 0.0f || distance > std::min({far.x, far.y, far.z}) || distance > maxDistance) return false;
    glm::vec3 normal(0.0f);
    // The normal faces against the ray: travelling along +x enters through the low x face, whose
    // normal is -x.
    normal[axis] = direction[axis] > 0.0f ? -1.0f : 1.0f;
    hit.Distance = distance;
    hit.Point = ray.At(distance);
    hit.Normal = NormalToWorld(normal);
    hit.TriangleIndex = -1;
    return true;
}

bool BoxCollider::Overlaps(const OrientedBox& box) const
{
    return BoxBox(_worldBox, box);
}
} // namespace engine::physics
