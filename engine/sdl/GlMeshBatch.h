#pragma once
// Many small meshes of one material under one parent, drawn in one call: every member's vertices are kept
// in shared buffers in the parent's space, and each frame draws the members that are on. A member whose
// mesh or placement changed re-sends its own part of the buffers only (a region that changes owner
// changes colour without the rest being built again); the index list is sent again only when the set of
// members drawn changes.
#include "engine/Math.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine::render
{
class Mesh;
}

namespace engine::sdl
{
class GlMeshBatch
{
public:
    GlMeshBatch() = default;
    ~GlMeshBatch();
    GlMeshBatch(const GlMeshBatch&) = delete;
    GlMeshBatch& operator=(const GlMeshBatch&) = delete;

    // Starts the frame's list of members.
    void Begin(long long frame);
    // Draws this mesh (its first sub-mesh) placed by `matrix` in the batch's space.
    void Add(const render::Mesh& mesh, const glm::mat4& matrix);
    // Brings the buffers up to date; false when nothing is to be drawn.
    bool End();

    GLuint Vao() const { return _vao; }
    GLsizei IndexCount() const { return GLsizei(_drawn.size()); }
    long long LastUsed() const { return _frame; }
    // Members kept, drawn or not, for tests and statistics.
    std::size_t MemberCount() const { return _members.size(); }

private:
    struct Member
    {
        std::uint64_t MeshId = 0, Revision = 0;
        glm::mat4 Matrix{1.0f};
        std::uint32_t FirstVertex = 0, VertexCount = 0;
        std::vector<std::uint32_t> Indices; // rebased on FirstVertex
        long long LastUsed = 0;
    };
    void Bake(Member& member, const render::Mesh& mesh);
    // Drops members unused for a while and packs the rest; everything is sent again.
    void Compact();
    void UploadAll();
    void UploadRange(std::uint32_t first, std::uint32_t count);

    std::vector<glm::vec3> _positions, _normals;
    std::vector<glm::vec2> _uv, _uv2;
    std::vector<glm::vec4> _colors;
    std::vector<Member> _members;
    std::unordered_map<std::uint64_t, std::size_t> _byMesh;
    // Members in this frame's order, and in the order the index buffer holds.
    std::vector<std::size_t> _frameMembers, _uploadedMembers;
    std::vector<std::uint32_t> _drawn;
    // Vertex ranges changed since the last upload, and whether the buffers must be sent whole.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> _changed;
    bool _uploadAll = true;
    std::size_t _capacity = 0;
    long long _frame = 0;
    GLuint _vao = 0, _ebo = 0;
    std::array<GLuint, 5> _vbo{};
};
} // namespace engine::sdl
