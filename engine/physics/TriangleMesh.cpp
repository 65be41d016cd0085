/*
 * Answers nearest-hit ray queries and any-touch box queries on indexed triangles through a
 * bounding tree. The constructor checks the indices and builds the tree from one box per triangle;
 * the queries then let the tree pick triangles and run the exact test on their corners.
 */
#include "engine/physics/TriangleMesh.h"

#include <stdexcept>
#include <string>

namespace engine::physics
{
namespace
{
constexpr std::uint32_t TRIANGLES_PER_LEAF = 4;
}

TriangleMesh::TriangleMesh(std::vector<glm::vec3> positions, std::vector<std::uint32_t> indices)
    : _positions(std::move(positions)), _indices(std::move(indices))
{
    if (_indices.size() % 3 != 0)
        throw std::invalid_argument("mesh index count " + std::to_string(_indices.size()) +
                                    " is not a multiple of 3");
    // Corners indexes without checks, so the whole index list has to be proved valid once here.
    for (const std::uint32_t index : _indices)
        if (index >= _positions.size())
            throw std::invalid_argument("mesh index " + std::to_string(index) + " is out of range for " +
                                        std::to_string(_positions.size()) + " positions");
    std::vector<Aabb> bounds(TriangleCount());
    for (std::size_t i = 0; i < bounds.size(); ++i)
        for (int corner = 0; corner < 3; ++corner)
            bounds[i].Grow(_positions[_indices[3 * i + corner]]);
    _tree.Build(bounds, TRIANGLES_PER_LEAF);
    _bounds = _tree.Bounds();
}

void TriangleMesh::Corners(std::size_t triangle, glm::vec3& a, glm::vec3& b, glm::vec3& c) const
{
    // Three consecutive entries make a triangle: number 2 reads entries 6, 7 and 8.
    a = _positions[_indices[3 * triangle]];
    b = _positions[_indices[3 * triangle + 1]];
    c = _positions[_indices[3 * triangle + 2]];
}

bool TriangleMesh::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxT, Hit& hit) const
{
    bool found = false;
    _tree.Raycast(origin, direction, maxT,
                  [&](std::uint32_t triangle, float& limit)
                  {
                      glm::vec3 a, b, c;
                      Corners(triangle, a, b, c);
                      float t = 0.0f;
                      if (!RayTriangle(origin, direction, a, b, c, t) || t > limit) return;
                      // Lowering the limit lets only triangles at least as near replace this one.
                      // When nothing is hit, the caller's hit stays untouched.
                      limit = t;
                      found = true;
                      hit.T = t;
                      hit.TriangleIndex = static_cast<int>(triangle);
                      // The side it points to follows the winding and its length is twice the
                      // triangle's area, so a caller that needs a unit normal facing the ray must
                      // adjust it.
                      hit.Normal = glm::cross(b - a, c - a);
                  });
    return found;
}

bool TriangleMesh::Overlaps(const OrientedBox& box) const
{
    bool found = false;
    _tree.Query([&](const Aabb& bounds) { return BoxMayOverlapAabb(box, bounds); },
                [&](std::uint32_t triangle)
                {
                    glm::vec3 a, b, c;
                    Corners(triangle, a, b, c);
                    found = BoxTriangle(box, a, b, c);
                    // Returning false ends the walk at the first touching triangle; going on would
                    // let the next test overwrite found.
                    return !found;
                });
    return found;
}
} // namespace engine::physics
