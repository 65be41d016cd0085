/*
 * Holds the state shared by collision shapes and reports changes to the world the shape belongs
 * to, if there is one. A transform change recomputes the inverse, then the subclass cache and
 * bounds, and only then marks the layer dirty.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"

#include <stdexcept>
#include <string>

namespace engine::physics
{
void Collider::SetTransform(const glm::mat4& transform)
{
    _transform = transform;
    Refresh();
}

void Collider::SetLayer(int layer)
{
    if (layer < 0 || layer >= LAYER_COUNT)
        throw std::out_of_range("collider layer " + std::to_string(layer) + " is outside 0..31");
    if (layer == _layer) return;
    // Both layers are touched, the old one before the change and the new one after it, since each
    // has a changed set of colliders.
    if (_world != nullptr) _world->Touch(_layer);
    _layer = layer;
    if (_world != nullptr) _world->Touch(_layer);
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == _enabled) return;
    _enabled = enabled;
    if (_world != nullptr) _world->Touch(_layer);
}

void Collider::ToLocal(const Ray& ray, glm::vec3& origin, glm::vec3& direction) const
{
    origin = glm::vec3(_inverse * glm::vec4(ray.Origin, 1.0f));
    direction = glm::mat3(_inverse) * ray.Direction;
}

glm::vec3 Collider::NormalToWorld(const glm::vec3& normal) const
{
    // The inverse transpose keeps normals perpendicular to their surface under non-uniform scale.
    return glm::normalize(glm::transpose(glm::mat3(_inverse)) * normal);
}

void Collider::Refresh()
{
    _inverse = glm::inverse(_transform);
    _worldBounds = RefreshWorldCache();
    if (_world != nullptr) _world->MarkDirty(_layer);
}
} // namespace engine::physics
