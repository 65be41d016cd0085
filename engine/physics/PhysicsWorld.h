#pragma once

#include "engine/physics/Bvh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Ray.h"

#include <array>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace engine::physics
{
// Owns colliders and answers queries over them. The tree over their world bounds is rebuilt at the next query
// after any collider was added, removed or moved; enabled flags and layers are read at query time.
class PhysicsWorld
{
public:
    PhysicsWorld() = default;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Throws std::invalid_argument for a null collider.
    template <class T> T& Add(std::unique_ptr<T> collider)
    {
        static_assert(std::is_base_of_v<Collider, T>);
        T* added = collider.get();
        AddCollider(std::move(collider));
        return *added;
    }
    // Destroys the collider. Throws std::invalid_argument when it is not in this world.
    void Remove(Collider& collider);
    std::size_t ColliderCount() const { return _colliders.size(); }
    // Grows whenever an answer may change: a collider added, removed, moved, switched or moved to another
    // layer. Callers that repeat a query compare it to skip the repeat.
    std::uint64_t Revision() const { return _revision; }
    // The same for the colliders of the mask only: a plane crossing the sky leaves a query of the
    // borders' layer as it was.
    std::uint64_t Revision(LayerMask layerMask) const
    {
        std::uint64_t sum = 0;
        for (int layer = 0; layer < Collider::LAYER_COUNT; ++layer)
            if ((layerMask >> layer) & 1u) sum += _layerRevisions[std::size_t(layer)];
        return sum;
    }

    // The nearest hit within maxDistance on an enabled collider of the mask.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance,
                                      LayerMask layerMask = ALL_LAYERS) const;
    // The nearest hit of every such collider, nearest first.
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance,
                                       LayerMask layerMask = ALL_LAYERS) const;
    // Writes up to capacity enabled colliders of the mask that touch the box (mesh colliders by their
    // triangles) and returns how many it wrote; the rest are dropped. Allocates nothing once the tree is
    // built.
    std::size_t OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                           LayerMask layerMask, Collider** buffer, std::size_t capacity) const;

private:
    friend class Collider;

    void AddCollider(std::unique_ptr<Collider> collider);
    void MarkDirty(int layer)
    {
        _dirty = true;
        Touch(layer);
    }
    void Touch(int layer)
    {
        ++_revision;
        ++_layerRevisions[std::size_t(layer)];
    }
    void RebuildIfDirty() const;
    bool Candidate(const Collider& collider, LayerMask layerMask) const
    {
        return collider.Enabled() && collider.InMask(layerMask);
    }

    std::vector<std::unique_ptr<Collider>> _colliders;
    // Colliders in the tree (those with bounds), indexed by the tree's primitives.
    mutable std::vector<Collider*> _treeColliders;
    mutable std::vector<Aabb> _treeBounds;
    mutable Bvh _tree;
    mutable bool _dirty = false;
    std::uint64_t _revision = 0;
    std::array<std::uint64_t, Collider::LAYER_COUNT> _layerRevisions{};
};
} // namespace engine::physics
