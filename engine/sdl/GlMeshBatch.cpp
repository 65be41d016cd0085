/*
 * Merges many meshes into shared vertex arrays, already transformed by their matrices, so that
 * they can be drawn with one index list. A frame runs Begin, then Add for each mesh, then End,
 * which sends what changed to the GPU. Members stay baked between frames, so a mesh that neither
 * moves nor changes costs only a lookup. The arrays on the CPU mirror the GPU buffers position by
 * position; compaction renumbers both members and vertices, which is why it is followed by a full
 * upload.
 */
#include "engine/sdl/GlMeshBatch.h"

#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine::sdl
{
namespace
{
// Members unused for this many frames are dropped when the buffers fill up.
constexpr long long FORGET_AFTER_FRAMES = 300;

// Expects `out` to be large enough already. A source whose length differs from the vertex count,
// such as a missing attribute, is ignored as a whole and the fallback used for each vertex.
template <class T>
void Fill(std::vector<T>& out, std::uint32_t first, const std::vector<T>& from, std::size_t count,
          const T& fallback)
{
    for (std::size_t v = 0; v < count; ++v)
        out[first + v] = from.size() == count ? from[v] : fallback;
}

template <class T>
void Send(GLuint buffer, const std::vector<T>& data, std::uint32_t first, std::uint32_t count)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // The same offset applies on both sides: for three-float vectors, first 10 and count 4 send 48
    // bytes at byte 120.
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(first * sizeof(T)), GLsizeiptr(count * sizeof(T)),
                    data.data() + first);
}
} // namespace

GlMeshBatch::~GlMeshBatch()
{
    // The buffers are created together with the vertex array, so without it there is nothing to
    // delete.
    if (!_vao) return;
    glDeleteVertexArrays(1, &_vao);
    glDeleteBuffers(GLsizei(_vbo.size()), _vbo.data());
    glDeleteBuffers(1, &_ebo);
}

void GlMeshBatch::Begin(long long frame)
{
    _frame = frame;
    _frameMembers.clear();
}

void GlMeshBatch::Add(const render::Mesh& mesh, const glm::mat4& matrix)
{
    auto it = _byMesh.find(mesh.Id());
    if (it != _byMesh.end() && _members[it->second].VertexCount != mesh.VertexCount())
    {
        // A mesh that changed its size gets a new place; the old one is dropped at the next compaction.
        _members[it->second].LastUsed = -FORGET_AFTER_FRAMES;
        _byMesh.erase(it);
        it = _byMesh.end();
    }
    if (it == _byMesh.end())
    {
        Member m;
        m.MeshId = mesh.Id();
        // The complement always differs from the real revision, so the check further down is sure
        // to bake a new member.
        m.Revision = ~mesh.Revision();
        m.FirstVertex = std::uint32_t(_positions.size());
        m.VertexCount = std::uint32_t(mesh.VertexCount());
        const std::size_t size = _positions.size() + mesh.VertexCount();
        _positions.resize(size);
        _normals.resize(size);
        _uv.resize(size);
        _uv2.resize(size);
        _colors.resize(size);
        // Beyond the GPU buffers' capacity a partial upload would not fit, so End has to allocate
        // them again.
        if (size > _capacity) _uploadAll = true;
        it = _byMesh.emplace(mesh.Id(), _members.size()).first;
        _members.push_back(std::move(m));
    }
    // Taken only now, because the push_back above may move the members in memory.
    Member& member = _members[it->second];
    member.LastUsed = _frame;
    if (member.Revision != mesh.Revision() || member.Matrix != matrix)
    {
        member.Revision = mesh.Revision();
        // Stored before baking, since Bake reads the matrix from the member.
        member.Matrix = matrix;
        Bake(member, mesh);
    }
    _frameMembers.push_back(it->second);
}

void GlMeshBatch::Bake(Member& member, const render::Mesh& mesh)
{
    const std::size_t n = mesh.VertexCount();
    // The inverse transpose keeps normals perpendicular under uneven scale: with x doubled, (1, 1,
    // 0) becomes (0.5, 1, 0). The length is not restored here.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(member.Matrix)));
    for (std::size_t v = 0; v < n; ++v)
        _positions[member.FirstVertex + v] = glm::vec3(member.Matrix * glm::vec4(mesh.Positions[v], 1.0f));
    for (std::size_t v = 0; v < n; ++v)
        _normals[member.FirstVertex + v] =
            mesh.Normals.size() == n ? normalMatrix * mesh.Normals[v] : glm::vec3(0, 0, 1);
    Fill(_uv, member.FirstVertex, mesh.Uv, n, glm::vec2(0.0f));
    Fill(_uv2, member.FirstVertex, mesh.Uv2, n, glm::vec2(0.0f));
    Fill(_colors, member.FirstVertex, mesh.Colors, n, glm::vec4(1.0f));
    member.Indices.clear();
    // Only the first submesh is taken. Its indices are shifted to the member's place, so 0, 1, 2
    // become 100, 101, 102 when FirstVertex is 100.
    if (!mesh.SubMeshes.empty())
        for (auto index : mesh.SubMeshes[0])
            member.Indices.push_back(member.FirstVertex + index);
    _changed.emplace_back(member.FirstVertex, member.VertexCount);
    // The index list holds the old indices: send it again.
    _uploadedMembers.clear();
}

// Rebuilds the arrays without members unused for too long and closes the gaps they leave. Members
// added this frame carry the current frame number and so are kept.
void GlMeshBatch::Compact()
{
    std::vector<Member> kept;
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uv, uv2;
    std::vector<glm::vec4> colors;
    _byMesh.clear();
    for (Member& m : _members)
    {
        if (_frame - m.LastUsed > FORGET_AFTER_FRAMES) continue;
        const auto first = std::uint32_t(positions.size());
        auto move = [&](auto& to, const auto& from)
        { to.insert(to.end(), from.begin() + m.FirstVertex, from.begin() + m.FirstVertex + m.VertexCount); };
        move(positions, _positions);
        move(normals, _normals);
        move(uv, _uv);
        move(uv2, _uv2);
        move(colors, _colors);
        for (auto& index : m.Indices)
            index = index - m.FirstVertex + first;
        m.FirstVertex = first;
        _byMesh[m.MeshId] = kept.size();
        kept.push_back(std::move(m));
    }
    // Members were renumbered: this frame's list is rebuilt from the ids.
    std::vector<std::size_t> frame;
    // Has to run before _members is replaced, because these numbers still refer to the old order.
    for (std::size_t i : _frameMembers)
        if (auto it = _byMesh.find(_members[i].MeshId); it != _byMesh.end()) frame.push_back(it->second);
    _members = std::move(kept);
    _frameMembers = std::move(frame);
    _positions = std::move(positions);
    _normals = std::move(normals);
    _uv = std::move(uv);
    _uv2 = std::move(uv2);
    _colors = std::move(colors);
    // The same member numbers may now stand for other vertices, so the index list must be sent
    // again even if the numbers match.
    _uploadedMembers.clear();
}

bool GlMeshBatch::End()
{
    // Created on first use: Begin and Add make no GL calls, so only End needs a context.
    if (!_vao)
    {
        glGenVertexArrays(1, &_vao);
        glGenBuffers(GLsizei(_vbo.size()), _vbo.data());
        glGenBuffers(1, &_ebo);
    }
    // Bound throughout, since the vertex array records both the attribute pointers and the element
    // buffer set below.
    glBindVertexArray(_vao);
    if (_uploadAll)
    {
        // Growing: first forget what has not been drawn for a while, then leave room to grow again.
        Compact();
        UploadAll();
    }
    else
        for (const auto& [first, count] : _changed)
            UploadRange(first, count);
    // Also after a full upload, where the ranges are already covered and may refer to places from
    // before the compaction.
    _changed.clear();
    // Order counts too: the same members added in another order are sent again.
    if (_frameMembers != _uploadedMembers)
    {
        _drawn.clear();
        for (std::size_t i : _frameMembers)
            _drawn.insert(_drawn.end(), _members[i].Indices.begin(), _members[i].Indices.end());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(_drawn.size() * sizeof(std::uint32_t)),
                     _drawn.data(), GL_DYNAMIC_DRAW);
        _uploadedMembers = _frameMembers;
    }
    glBindVertexArray(0);
    // False when there are no indices, so nothing to draw.
    return !_drawn.empty();
}

void GlMeshBatch::UploadAll()
{
    _uploadAll = false;
    // Room for twice the current vertices: 3000 give 6000, while 200 give the minimum of 1024.
    _capacity = std::max<std::size_t>(_positions.size() * 2, 1024);
    auto allocate = [this](GLuint index, GLuint buffer, int components, std::size_t bytes, const void* data,
                           std::size_t used)
    {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        // Allocates the full capacity without data, then fills only the used part; later members
        // go into the rest through UploadRange.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_capacity * bytes), nullptr, GL_DYNAMIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(used * bytes), data);
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    };
    const std::size_t n = _positions.size();
    allocate(0, _vbo[0], 3, sizeof(glm::vec3), _positions.data(), n);
    allocate(1, _vbo[1], 3, sizeof(glm::vec3), _normals.data(), n);
    allocate(2, _vbo[2], 2, sizeof(glm::vec2), _uv.data(), n);
    allocate(3, _vbo[3], 2, sizeof(glm::vec2), _uv2.data(), n);
    allocate(4, _vbo[4], 4, sizeof(glm::vec4), _colors.data(), n);
}

void GlMeshBatch::UploadRange(std::uint32_t first, std::uint32_t count)
{
    if (count == 0) return;
    Send(_vbo[0], _positions, first, count);
    Send(_vbo[1], _normals, first, count);
    Send(_vbo[2], _uv, first, count);
    Send(_vbo[3], _uv2, first, count);
    Send(_vbo[4], _colors, first, count);
}
} // namespace engine::sdl
