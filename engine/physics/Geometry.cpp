/*
 * Supplies the bounds arithmetic and the ray and overlap tests that the colliders and the tree
 * build on. The box tests against triangles and other boxes look for a separating axis: if the
 * projections of two convex shapes are apart on one candidate axis, the shapes do not meet. Axes
 * are left unnormalised, because both sides of each comparison scale with the axis length. Contact
 * without penetration counts as overlap.
 */
#include "engine/physics/Geometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::physics
{
namespace
{
// Axes shorter than this come from parallel edges and separate nothing.
constexpr float MIN_AXIS_LENGTH_SQUARED = 1e-20f;

// Half the width of the box's projection on the axis, times the axis length. Half axes of length
// 1, 2 and 3 along x, y and z give 1 + 2 = 3 on the axis (1, 1, 0).
float BoxRadius(const glm::mat3& halfAxes, const glm::vec3& axis)
{
    return std::abs(glm::dot(halfAxes[0], axis)) + std::abs(glm::dot(halfAxes[1], axis)) +
           std::abs(glm::dot(halfAxes[2], axis));
}

// Triangle vertices are relative to the box centre.
bool SeparatesTriangle(const glm::mat3& halfAxes, const std::array<glm::vec3, 3>& v, const glm::vec3& axis)
{
    if (glm::dot(axis, axis) < MIN_AXIS_LENGTH_SQUARED) return false;
    const float p0 = glm::dot(v[0], axis);
    const float p1 = glm::dot(v[1], axis);
    const float p2 = glm::dot(v[2], axis);
    const float radius = BoxRadius(halfAxes, axis);
    // The box is centred on the origin here, so it covers [-radius, radius]; the triangle must lie
    // wholly beyond one end to be separated.
    return std::min({p0, p1, p2}) > radius || std::max({p0, p1, p2}) < -radius;
}

bool SeparatesBoxes(const OrientedBox& first, const OrientedBox& second, const glm::vec3& offset,
                    const glm::vec3& axis)
{
    if (glm::dot(axis, axis) < MIN_AXIS_LENGTH_SQUARED) return false;
    return std::abs(glm::dot(offset, axis)) >
           BoxRadius(first.HalfAxes, axis) + BoxRadius(second.HalfAxes, axis);
}

// Face normals of a parallelepiped are the crosses of its edge pairs (its edges for an orthogonal box).
glm::mat3 FaceNormals(const glm::mat3& halfAxes)
{
    return glm::mat3(glm::cross(halfAxes[1], halfAxes[2]), glm::cross(halfAxes[2], halfAxes[0]),
                     glm::cross(halfAxes[0], halfAxes[1]));
}
} // namespace

void Aabb::Grow(const glm::vec3& point)
{
    Min = glm::min(Min, point);
    Max = glm::max(Max, point);
}

void Aabb::Grow(const Aabb& other)
{
    Min = glm::min(Min, other.Min);
    Max = glm::max(Max, other.Max);
}

bool Aabb::Overlaps(const Aabb& other) const
{
    return Min.x <= other.Max.x && Max.x >= other.Min.x && Min.y <= other.Max.y && Max.y >= other.Min.y &&
           Min.z <= other.Max.z && Max.z >= other.Min.z;
}

Aabb Aabb::Transformed(const glm::mat4& transform) const
{
    if (Empty()) return {};
    // Centre and extent form: the new extent is |M| times the old one.
    const glm::vec3 center = glm::vec3(transform * glm::vec4(Center(), 1.0f));
    const glm::vec3 extent = (Max - Min) * 0.5f;
    const glm::mat3 linear(transform);
    glm::vec3 newExtent(0.0f);
    // Each column adds its absolute reach: extents (1, 2, 3) turned a quarter turn about z become
    // (2, 1, 3).
    for (int column = 0; column < 3; ++column)
        newExtent += glm::abs(linear[column]) * extent[column];
    return {center - newExtent, center + newExtent};
}

OrientedBox OrientedBox::FromRotation(const glm::vec3& center, const glm::vec3& halfExtents,
                                      const glm::mat3& rotation)
{
    return {center,
            glm::mat3(rotation[0] * halfExtents.x, rotation[1] * halfExtents.y, rotation[2] * halfExtents.z)};
}

Aabb OrientedBox::Bounds() const
{
    const glm::vec3 extent = glm::abs(HalfAxes[0]) + glm::abs(HalfAxes[1]) + glm::abs(HalfAxes[2]);
    return {Center - extent, Center + extent};
}

OrientedBox OrientedBox::Transformed(const glm::mat4& transform) const
{
    // The half axes take only the linear part, as they are directions. Non-uniform scale can leave
    // them no longer orthogonal, which the separating-axis tests allow but BoxSphere does not.
    return {glm::vec3(transform * glm::vec4(Center, 1.0f)), glm::mat3(transform) * HalfAxes};
}

bool RayAabb(const glm::vec3& origin, const glm::vec3& inverseDirection, const Aabb& box, float maxT,
             float& tEnter)
{
    // On x, a box from 2 to 4 seen from 0 with direction 2 gives t 1 and 2. A negative direction
    // swaps the two, so they are sorted below.
    const glm::vec3 t1 = (box.Min - origin) * inverseDirection;
    const glm::vec3 t2 = (box.Max - origin) * inverseDirection;
    const glm::vec3 near = glm::min(t1, t2);
    const glm::vec3 far = glm::max(t1, t2);
    // Clamping to 0 makes an origin inside the box enter at 0 and rejects boxes wholly behind it.
    const float enter = std::max({near.x, near.y, near.z, 0.0f});
    const float exit = std::min({far.x, far.y, far.z, maxT});
    tEnter = enter;
    return enter <= exit;
}

bool RayTriangle(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& a, const glm::vec3& b,
                 const glm::vec3& c, float& t)
{
    // Möller–Trumbore: solves origin + t * direction = a + u * edge1 + v * edge2 for t, u and v.
    const glm::vec3 edge1 = b - a;
    const glm::vec3 edge2 = c - a;
    const glm::vec3 p = glm::cross(direction, edge2);
    const float determinant = glm::dot(edge1, p);
    // Zero means the ray is parallel to the plane or the triangle has no area. Either sign is
    // accepted, so both faces can be hit.
    if (determinant == 0.0f) return false;
    const float inverse = 1.0f / determinant;
    const glm::vec3 s = origin - a;
    const float u = glm::dot(s, p) * inverse;
    if (u < 0.0f || u > 1.0f) return false;
    const glm::vec3 q = glm::cross(s, edge1);
    const float v = glm::dot(direction, q) * inverse;
    // The sum matters as well: u 0.75 and v 0.5 are each in range, but 1.25 lies beyond the edge
    // from b to c.
    if (v < 0.0f || u + v > 1.0f) return false;
    t = glm::dot(edge2, q) * inverse;
    // t counts in lengths of direction, and no upper limit is applied, so the caller must compare
    // it with its own maximum.
    return t >= 0.0f;
}

bool BoxTriangle(const OrientedBox& box, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c)
{
    // Up to 13 axes are tried: 3 box face normals, the triangle normal, and 9 crosses of a box
    // edge with a triangle edge.
    const std::array<glm::vec3, 3> v{a - box.Center, b - box.Center, c - box.Center};
    const glm::mat3 faces = FaceNormals(box.HalfAxes);
    for (int i = 0; i < 3; ++i)
        if (SeparatesTriangle(box.HalfAxes, v, faces[i])) return false;
    const std::array<glm::vec3, 3> edges{v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    if (SeparatesTriangle(box.HalfAxes, v, glm::cross(edges[0], edges[1]))) return false;
    for (int i = 0; i < 3; ++i)
        for (const glm::vec3& edge : edges)
            if (SeparatesTriangle(box.HalfAxes, v, glm::cross(box.HalfAxes[i], edge))) return false;
    return true;
}

bool BoxBox(const OrientedBox& first, const OrientedBox& second)
{
    const glm::vec3 offset = second.Center - first.Center;
    const glm::mat3 firstFaces = FaceNormals(first.HalfAxes);
    const glm::mat3 secondFaces = FaceNormals(second.HalfAxes);
    for (int i = 0; i < 3; ++i)
        if (SeparatesBoxes(first, second, offset, firstFaces[i]) ||
            SeparatesBoxes(first, second, offset, secondFaces[i]))
            return false;
    // Face normals alone miss boxes that pass each other edge to edge; these 9 crosses bring the
    // total to 15 axes.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (SeparatesBoxes(first, second, offset, glm::cross(first.HalfAxes[i], second.HalfAxes[j])))
                return false;
    return true;
}

// A cheaper filter than BoxBox that leaves out the edge crosses. False means the two are apart,
// but true may still be a near miss, so an exact test has to follow where that matters.
bool BoxMayOverlapAabb(const OrientedBox& box, const Aabb& bounds)
{
    // Comparing world bounds covers the three world axes, which are the face normals of the Aabb.
    if (!box.Bounds().Overlaps(bounds)) return false;
    const glm::vec3 offset = bounds.Center() - box.Center;
    const glm::vec3 extent = (bounds.Max - bounds.Min) * 0.5f;
    const glm::mat3 faces = FaceNormals(box.HalfAxes);
    for (int i = 0; i < 3; ++i)
    {
        const glm::vec3& axis = faces[i];
        if (std::abs(glm::dot(offset, axis)) >
            BoxRadius(box.HalfAxes, axis) + glm::dot(extent, glm::abs(axis)))
            return false;
    }
    return true;
}

bool BoxSphere(const OrientedBox& box, const glm::vec3& center, float radius)
{
    // Closest point of the box to the centre; the box's axes must be orthogonal here (a query box always is).
    const glm::vec3 offset = center - box.Center;
    glm::vec3 closest = box.Center;
    for (int i = 0; i < 3; ++i)
    {
        const float extent = glm::length(box.HalfAxes[i]);
        // A flat axis has no direction to normalise, and the closest point stays at the centre
        // along it.
        if (extent == 0.0f) continue;
        const glm::vec3 axis = box.HalfAxes[i] / extent;
        // With half length 2 and the centre 5 along this axis, the point stops at 2, leaving a gap
        // of 3 that a sphere of radius 3 just touches.
        closest += axis * std::clamp(glm::dot(offset, axis), -extent, extent);
    }
    const glm::vec3 gap = center - closest;
    return glm::dot(gap, gap) <= radius * radius;
}
} // namespace engine::physics
