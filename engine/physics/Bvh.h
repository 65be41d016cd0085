#pragma once

#include "engine/physics/Geometry.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine::physics
{
// Bounding-volume tree over primitive bounds, shared by meshes (over triangles) and the world (over
// colliders). Queries walk it with a fixed stack, so they never allocate.
class Bvh
{
public:
    struct Node
    {
        Aabb Bounds;
        // A leaf holds Count primitives from First in the index list; an inner node (Count 0) has its
        // children at First and First + 1.
        std::uint32_t First = 0;
        std::uint32_t Count = 0;
    };

    void Build(std::span<const Aabb> primitiveBounds, std::uint32_t leafSize);
    bool Empty() const { return _nodes.empty(); }
    Aabb Bounds() const { return _nodes.empty() ? Aabb{} : _nodes.front().Bounds; }

    // Visits primitives whose bounds the segment [0, maxT] crosses, nearer nodes first. The visitor is
    // visit(primitive, float& maxT) and may shorten maxT to prune what lies behind a hit.
    template <class Visit>
    void Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxT, Visit&& visit) const;

    // Visits primitives under the nodes whose bounds pass overlaps(const Aabb&); visit(primitive) returns
    // false to stop.
    template <class Overlaps, class Visit> void Query(Overlaps&& overlaps, Visit&& visit) const;

private:
    void BuildNode(std::span<const Aabb> bounds, std::uint32_t self, std::uint32_t first,
                   std::uint32_t count);

    // Median splits keep the depth near log2 of the primitive count, far below this.
    static constexpr int MAX_DEPTH = 64;

    std::vector<Node> _nodes;
    std::vector<std::uint32_t> _indices;
    std::vector<glm::vec3> _centroids;
    std::uint32_t _leafSize = 4;
};

template <class Visit>
void Bvh::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxT, Visit&& visit) const
{
    if (_nodes.empty()) return;
    const glm::vec3 inverse = 1.0f / direction;
    struct Entry
    {
        std::uint32_t Node;
        float Enter;
    };
    Entry stack[MAX_DEPTH + 1];
    int size = 0;
    float enter = 0.0f;
    if (RayAabb(origin, inverse, _nodes[0].Bounds, maxT, enter)) stack[size++] = {0, enter};
    while (size > 0)
    {
        const Entry entry = stack[--size];
        if (entry.Enter > maxT) continue;
        const Node& node = _nodes[entry.Node];
        if (node.Count > 0)
        {
            for (std::uint32_t i = node.First; i < node.First + node.Count; ++i)
                visit(_indices[i], maxT);
            continue;
        }
        float enterLeft = 0.0f;
        float enterRight = 0.0f;
        const bool hitLeft = RayAabb(origin, inverse, _nodes[node.First].Bounds, maxT, enterLeft);
        const bool hitRight = RayAabb(origin, inverse, _nodes[node.First + 1].Bounds, maxT, enterRight);
        // Push the farther child first so the nearer one is walked first.
        if (hitLeft && hitRight)
        {
            const bool leftFirst = enterLeft <= enterRight;
            stack[size++] = leftFirst ? Entry{node.First + 1, enterRight} : Entry{node.First, enterLeft};
            stack[size++] = leftFirst ? Entry{node.First, enterLeft} : Entry{node.First + 1, enterRight};
        }
        else if (hitLeft)
            stack[size++] = {node.First, enterLeft};
        else if (hitRight)
            stack[size++] = {node.First + 1, enterRight};
    }
}

template <class Overlaps, class Visit> void Bvh::Query(Overlaps&& overlaps, Visit&& visit) const
{
    if (_nodes.empty() || !overlaps(_nodes[0].Bounds)) return;
    std::uint32_t stack[MAX_DEPTH + 1];
    int size = 0;
    stack[size++] = 0;
    while (size > 0)
    {
        const Node& node = _nodes[stack[--size]];
        if (node.Count > 0)
        {
            for (std::uint32_t i = node.First; i < node.First + node.Count; ++i)
                if (!visit(_indices[i])) return;
            continue;
        }
        for (std::uint32_t child = node.First; child < node.First + 2; ++child)
            if (overlaps(_nodes[child].Bounds)) stack[size++] = child;
    }
}
} // namespace engine::physics
