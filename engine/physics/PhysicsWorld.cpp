/*
 * Stores colliders and finds those met by a ray or a box. Adding and removing only edit the list
 * and mark the tree dirty; a query first rebuilds the tree if needed, walks it for candidates,
 * filters them by enabled flag and layer, and lets the collider's own test decide. The tree's side
 * list holds plain pointers to the owned colliders, so a change to the list must set the dirty
 * mark before the next query.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <stdexcept>

namespace engine::physics
{
namespace
{
// Few colliders per leaf: their narrow tests cost far more than a node.
constexpr std::uint32_t COLLIDERS_PER_LEAF = 2;
} // namespace

void PhysicsWorld::AddCollider(std::unique_ptr<Collider> collider)
{
    if (collider == nullptr) throw std::invalid_argument("cannot add a null collider");
    collider->_world = this;
    collider->_slot = _colliders.size();
    // Read before the move below empties the pointer.
    const int layer = collider->Layer();
    _colliders.push_back(std::move(collider));
    MarkDirty(layer);
}

void PhysicsWorld::Remove(Collider& collider)
{
    if (collider._world != this)
        throw std::invalid_argument("collider '" + collider.Name + "' is not in this world");
    const std::size_t slot = collider._slot;
    // Read while the collider still exists, as pop_back destroys it.
    const int layer = collider.Layer();
    // Fills the gap with the last collider, so nothing else shifts: removing slot 1 of 4 moves
    // slot 3 into 1 and renumbers it. Removing the last one swaps it with itself.
    std::swap(_colliders[slot], _colliders.back());
    _colliders[slot]->_slot = slot;
    _colliders.pop_back();
    MarkDirty(layer);
}

void PhysicsWorld::RebuildIfDirty() const
{
    if (!_dirty) return;
    _treeColliders.clear();
    _treeBounds.clear();
    for (const auto& collider : _colliders)
    {
        // A collider without bounds (an empty mesh) can be hit by nothing.
        if (collider->WorldBounds().Empty()) continue;
        // Both lists grow together, so the index the tree hands back finds its collider.
        _treeColliders.push_back(collider.get());
        _treeBounds.push_back(collider->WorldBounds());
    }
    _tree.Build(_treeBounds, COLLIDERS_PER_LEAF);
    _dirty = false;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, LayerMask layerMask) const
{
    RebuildIfDirty();
    std::optional<RaycastHit> nearest;
    _tree.Raycast(ray.Origin, ray.Direction, maxDistance,
                  [&](std::uint32_t index, float& limit)
                  {
                      Collider* collider = _treeColliders[index];
                      RaycastHit hit;
                      if (!Candidate(*collider, layerMask) || !collider->Raycast(ray, limit, hit)) return;
                      hit.Collider = collider;
                      // With the limit lowered, a later collider can replace this hit only if it
                      // is no farther away, so the last one stored is the nearest.
                      limit = hit.Distance;
                      nearest = hit;
                  });
    return nearest;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, LayerMask layerMask) const
{
    RebuildIfDirty();
    std::vector<RaycastHit> hits;
    _tree.Raycast(ray.Origin, ray.Direction, maxDistance,
                  [&](std::uint32_t index, float&)
                  {
                      Collider* collider = _treeColliders[index];
                      RaycastHit hit;
                      // Uses the full distance and leaves the tree's limit alone, so colliders
                      // behind a nearer hit are still reported.
                      if (!Candidate(*collider, layerMask) || !collider->Raycast(ray, maxDistance, hit))
                          return;
                      hit.Collider = collider;
                      hits.push_back(hit);
                  });
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.Distance < b.Distance; });
    return hits;
}

std::size_t PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                     const glm::quat& rotation, LayerMask layerMask, Collider** buffer,
                                     std::size_t capacity) const
{
    // The visitor stores before it compares count with capacity, so a capacity of 0 has to stop
    // here.
    if (capacity == 0) return 0;
    RebuildIfDirty();
    // Without normalising, a quaternion of another length would give a matrix that is no pure
    // rotation and distort the box.
    const OrientedBox box =
        OrientedBox::FromRotation(center, halfExtents, glm::mat3_cast(glm::normalize(rotation)));
    std::size_t count = 0;
    _tree.Query([&](const Aabb& bounds) { return BoxMayOverlapAabb(box, bounds); },
                [&](std::uint32_t index)
                {
                    Collider* collider = _treeColliders[index];
                    if (Candidate(*collider, layerMask) && collider->Overlaps(box))
                        buffer[count++] = collider;
                    return count < capacity;
                });
    return count;
}
} // namespace engine::physics
