#pragma once
// Vertex data on the CPU: positions, normals, two texture coordinate sets and colours, drawn as one or
// more sub-meshes (index lists, one per material). Copyable; backends re-upload when Revision changes.
#include "engine/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::physics
{
class TriangleMesh;
}

namespace engine::render
{
struct Bounds
{
    glm::vec3 Min{0.0f};
    glm::vec3 Max{0.0f};
    glm::vec3 Center() const { return (Min + Max) * 0.5f; }
    glm::vec3 Size() const { return Max - Min; }
};

class Mesh;

// Which way a mesh's triangles face: a sphere around its vertices and a cone around every face normal
// (counter-clockwise fronts). Lets a backend drop a whole mesh whose faces all turn away from the eye.
struct FacingCone
{
    glm::vec3 Center{0.0f};
    float Radius = 0;
    glm::vec3 Axis{0.0f, 0.0f, 1.0f};
    // The cone's half angle; a cosine of -1 stands for faces turning every way (never all away).
    float CosSpread = -1;
    float SinSpread = 0;

    static FacingCone Of(const Mesh& mesh);
    // True when, seen from `eye` (in the mesh's space), every triangle shows its back.
    bool FacesAwayFrom(const glm::vec3& eye) const;
};

class Mesh
{
public:
    std::string Name;
    std::vector<glm::vec3> Positions;
    std::vector<glm::vec3> Normals;                    // empty or one per position
    std::vector<glm::vec2> Uv;                         // empty or one per position
    std::vector<glm::vec2> Uv2;                        // empty or one per position
    std::vector<glm::vec4> Colors;                     // empty or one per position
    std::vector<std::vector<std::uint32_t>> SubMeshes; // triangle lists

    std::size_t VertexCount() const { return Positions.size(); }
    std::size_t TriangleCount() const;
    Bounds ComputeBounds() const;
    // Smooth normals from the triangles, weighted by their area.
    void RecalculateNormals();
    // Throws std::invalid_argument naming the mesh when an attribute has the wrong length or an index is
    // out of range.
    void Validate() const;

    // Bump after changing the data so backends upload it again.
    void MarkChanged() { ++_revision; }
    std::uint64_t Revision() const { return _revision; }
    // A copy is new data: it gets its own identity for the backends' caches.
    Mesh() = default;
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    std::uint64_t Id() const { return _id; }

    // Computed again after MarkChanged.
    const FacingCone& Facing() const;
    // What an outline effect widens: every sub-mesh as one, with the normal slot saying which way each vertex
    // moves and its length the stretch at corners. A closed shape swells along its normals, smoothed over
    // vertices that share a position so the shell does not tear at hard edges. An open surface (a patch on
    // a globe) widens in its own plane: it gets a ribbon along its rim whose outer edge moves outwards
    // across the rim, and nothing else moves. Computed again after MarkChanged.
    const Mesh& OutlineShell() const;

    // Every sub-mesh as one triangle soup for collider queries.
    std::shared_ptr<physics::TriangleMesh> ToTriangleMesh() const;

    // Built in code. The sphere has radius 0.5 like the usual primitive; the cube and quad are 1 across.
    static Mesh Sphere(int longitudeSegments = 48, int latitudeSegments = 24, float radius = 0.5f);
    static Mesh Cube();
    // In the xy plane, facing -z (towards a camera looking along +z).
    static Mesh Quad();

private:
    static std::uint64_t NextId();
    std::uint64_t _id = NextId();
    std::uint64_t _revision = 0;
    mutable FacingCone _facing;
    mutable std::uint64_t _facingRevision = ~0ull;
    mutable std::shared_ptr<Mesh> _outline;
    mutable std::uint64_t _outlineRevision = ~0ull;
};
} // namespace engine::render
