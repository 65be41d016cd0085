#pragma once

#include "engine/physics/Bvh.h"
#include "engine/physics/Geometry.h"

#include <cstdint>
#include <vector>

namespace engine::physics
{
// A triangle soup with its tree, built once. Colliders hold it through a shared pointer, so every collider of
// the same mesh shares one copy and one tree. Triangles are two-sided.
class TriangleMesh
{
public:
    struct Hit
    {
        float T = 0.0f;
        int TriangleIndex = -1;
        glm::vec3 Normal{0.0f}; // unnormalised, in mesh space
    };

    // Throws std::invalid_argument when the index count is not a multiple of three or an index is out of
    // range.
    TriangleMesh(std::vector<glm::vec3> positions, std::vector<std::uint32_t> indices);

    std::size_t TriangleCount() const { return _indices.size() / 3; }
    const Aabb& Bounds() const { return _bounds; }

    // Nearest triangle along origin + t * direction for t in [0, maxT], in mesh space.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxT, Hit& hit) const;
    // Whether any triangle touches the box (given in mesh space).
    bool Overlaps(const OrientedBox& box) const;

private:
    void Corners(std::size_t triangle, glm::vec3& a, glm::vec3& b, glm::vec3& c) const;

    std::vector<glm::vec3> _positions;
    std::vector<std::uint32_t> _indices;
    Bvh _tree;
    Aabb _bounds;
};
} // namespace engine::physics
