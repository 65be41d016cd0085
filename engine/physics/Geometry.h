#pragma once

#include <glm/glm.hpp>

#include <limits>

namespace engine::physics
{
// Axis-aligned bounds; a default one is empty and grows to fit what is added.
struct Aabb
{
    glm::vec3 Min{std::numeric_limits<float>::infinity()};
    glm::vec3 Max{-std::numeric_limits<float>::infinity()};

    bool Empty() const { return Min.x > Max.x || Min.y > Max.y || Min.z > Max.z; }
    glm::vec3 Center() const { return (Min + Max) * 0.5f; }
    void Grow(const glm::vec3& point);
    void Grow(const Aabb& other);
    bool Overlaps(const Aabb& other) const;
    // Bounds of this box after an affine transform (of its eight corners).
    Aabb Transformed(const glm::mat4& transform) const;
};

// A box given by its centre and three half-edge vectors (the columns of HalfAxes). The vectors need not be
// orthogonal or unit: an oriented box seen from a non-uniformly scaled mesh's space is a parallelepiped, and
// the separating-axis tests below handle that shape exactly.
struct OrientedBox
{
    glm::vec3 Center{0.0f};
    glm::mat3 HalfAxes{1.0f};

    static OrientedBox FromRotation(const glm::vec3& center, const glm::vec3& halfExtents,
                                    const glm::mat3& rotation);
    Aabb Bounds() const;
    OrientedBox Transformed(const glm::mat4& transform) const;
};

// Slab test; origin and direction in the same space as the box, the direction need not be unit.
// Returns the entry parameter (clamped to 0 when the origin is inside) in tEnter.
bool RayAabb(const glm::vec3& origin, const glm::vec3& inverseDirection, const Aabb& box, float maxT,
             float& tEnter);

// Two-sided ray/triangle test; t is in units of the (possibly non-unit) direction.
bool RayTriangle(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& a, const glm::vec3& b,
                 const glm::vec3& c, float& t);

// Separating-axis tests. Touching counts as overlapping.
bool BoxTriangle(const OrientedBox& box, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
bool BoxBox(const OrientedBox& first, const OrientedBox& second);
// A quick cull, exact but for the nine edge-pair axes: it may report a near miss as overlapping.
bool BoxMayOverlapAabb(const OrientedBox& box, const Aabb& bounds);
bool BoxSphere(const OrientedBox& box, const glm::vec3& center, float radius);
} // namespace engine::physics
