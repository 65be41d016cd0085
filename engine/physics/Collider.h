#pragma once

#include "engine/physics/Geometry.h"
#include "engine/physics/Ray.h"

#include <cstdint>
#include <string>

namespace engine::physics
{
class PhysicsWorld;

// Opaque tag of the object a collider belongs to; the scene layer decides what it means.
using OwnerId = std::uint64_t;

// A shape with a world transform. Rays that start inside a solid shape (sphere, box) do not hit it; mesh
// triangles are surfaces and are hit from either side.
class Collider
{
public:
    static constexpr int LAYER_COUNT = 32;

    Collider() = default;
    Collider(const Collider&) = delete;
    Collider& operator=(const Collider&) = delete;
    virtual ~Collider() = default;

    const glm::mat4& Transform() const { return _transform; }
    void SetTransform(const glm::mat4& transform);

    int Layer() const { return _layer; }
    // Throws std::out_of_range outside 0..31.
    void SetLayer(int layer);
    bool InMask(LayerMask mask) const { return (mask >> _layer) & 1u; }

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);

    const Aabb& WorldBounds() const { return _worldBounds; }

    // The nearest hit on this collider alone within maxDistance, ignoring the enabled flag and layer. Fills
    // every field of the hit but Collider, which the world sets.
    virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
    // Whether this collider touches a world-space box with orthogonal axes.
    virtual bool Overlaps(const OrientedBox& box) const = 0;

    engine::physics::OwnerId OwnerId = 0;
    std::string Name;

protected:
    // Subclasses cache what they derive from the transform and return their world bounds.
    virtual Aabb RefreshWorldCache() = 0;
    // Call at the end of a subclass constructor, once its shape is set.
    void Refresh();

    const glm::mat4& InverseTransform() const { return _inverse; }
    // The ray in this collider's own space, its direction left unnormalised so t stays the world distance.
    void ToLocal(const Ray& ray, glm::vec3& origin, glm::vec3& direction) const;
    // A normal from this collider's own space to a unit world normal.
    glm::vec3 NormalToWorld(const glm::vec3& normal) const;

private:
    friend class PhysicsWorld;

    glm::mat4 _transform{1.0f};
    glm::mat4 _inverse{1.0f};
    Aabb _worldBounds;
    int _layer = 0;
    bool _enabled = true;
    PhysicsWorld* _world = nullptr;
    std::size_t _slot = 0;
};
} // namespace engine::physics
