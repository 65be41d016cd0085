/*
 * Builds the tree top down by splitting primitives at the median of their centroids. Only the
 * index list is reordered, so each node covers a contiguous range of it and the caller's
 * primitives keep their numbers.
 */
#include "engine/physics/Bvh.h"

#include <algorithm>
#include <numeric>

namespace engine::physics
{
void Bvh::Build(std::span<const Aabb> primitiveBounds, std::uint32_t leafSize)
{
    // With a leaf size of 0 a single primitive would be split for ever into nothing and itself.
    _leafSize = std::max<std::uint32_t>(leafSize, 1);
    _nodes.clear();
    _indices.resize(primitiveBounds.size());
    std::iota(_indices.begin(), _indices.end(), 0u);
    _centroids.resize(primitiveBounds.size());
    for (std::size_t i = 0; i < primitiveBounds.size(); ++i)
        _centroids[i] = primitiveBounds[i].Center();
    if (primitiveBounds.empty()) return;
    // Leaves are never empty, so n primitives need at most 2n - 1 nodes.
    _nodes.reserve(2 * primitiveBounds.size());
    _nodes.emplace_back();
    BuildNode(primitiveBounds, 0, 0, static_cast<std::uint32_t>(primitiveBounds.size()));
    _centroids = {};
}

void Bvh::BuildNode(std::span<const Aabb> bounds, std::uint32_t self, std::uint32_t first,
                    std::uint32_t count)
{
    Aabb box;
    Aabb centroidBox;
    for (std::uint32_t i = first; i < first + count; ++i)
    {
        box.Grow(bounds[_indices[i]]);
        centroidBox.Grow(_centroids[_indices[i]]);
    }
    _nodes[self].Bounds = box;
    if (count <= _leafSize)
    {
        _nodes[self].First = first;
        _nodes[self].Count = count;
        return;
    }
    const glm::vec3 spread = centroidBox.Max - centroidBox.Min;
    const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    // Splitting by rank leaves neither side empty even if all centroids coincide: 5 primitives
    // become 2 and 3.
    const std::uint32_t half = count / 2;
    const auto begin = _indices.begin() + first;
    // Only the partition around the median matters, so a full sort is not needed.
    std::nth_element(begin, begin + half, begin + count,
                     [&](std::uint32_t a, std::uint32_t b)
                     { return _centroids[a][axis] < _centroids[b][axis]; });

    // Both children are placed before either subtree grows, so they stay adjacent.
    const auto left = static_cast<std::uint32_t>(_nodes.size());
    _nodes[self].First = left;
    _nodes[self].Count = 0;
    _nodes.resize(_nodes.size() + 2);
    BuildNode(bounds, left, first, half);
    BuildNode(bounds, left + 1, first + half, count - half);
}
} // namespace engine::physics
