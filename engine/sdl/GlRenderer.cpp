/*
 * Draws each frame with OpenGL: the cameras' lists of meshes, sprites, lines, text and particles,
 * then the canvas, into an off-screen scene buffer that is stretched onto the window at the end.
 * Render runs the frame, and RenderCamera walks one camera's sorted items and merges neighbours or
 * whole groups into batches where it can. Drawing then meets in Draw, which takes geometry that
 * Upload or a mesh batch has put on the card and sends only the uniforms and state that differ
 * from the last draw. GPU copies are keyed by the id of their source and sent again when its
 * revision changes; Evict drops meshes, mesh batches, textures and targets long unused. The caches
 * of program, state and last draw hold only while nothing else touches the GL, so Render and
 * RenderCamera reset them where other code may have run.
 */
#include "engine/sdl/GlRenderer.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/sdl/GlCanvasPainter.h"
#include "engine/sdl/GlMeshBatch.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine::sdl
{
using namespace engine::render;

namespace
{
// Unused GPU copies are dropped after this many frames.
constexpr long long EVICT_AFTER_FRAMES = 300;

// Returns 0 after logging the compiler's message, and LinkProgram takes 0 to mean that there is no
// shader to attach.
GLuint Compile(GLenum kind, const std::string& source, const std::string& name)
{
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(Format("Shader {0} does not compile: {1}", name, log));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// LessEqual leaves the switch for the last return, and so does a number outside the enum, which
// can arrive because ApplyState casts a material's _ZTest float to DepthTest.
GLenum DepthFunc(DepthTest t)
{
    switch (t)
    {
    case DepthTest::Always:
        return GL_ALWAYS;
    case DepthTest::Greater:
        return GL_GREATER;
    case DepthTest::Equal:
        return GL_EQUAL;
    case DepthTest::LessEqual:
        break;
    }
    return GL_LEQUAL;
}

void SetColor(GLint location, const Color& c)
{
    glUniform4f(location, c.r, c.g, c.b, c.a);
}

// Empties the lists but keeps their memory for the next build, and leaves one empty sub-mesh so
// that callers can fill SubMeshes[0] at once. It does not mark the mesh changed: the caller does
// that after filling it, or Upload would go on drawing the old buffers.
void ClearBatch(Mesh& batch)
{
    batch.Positions.clear();
    batch.Normals.clear();
    batch.Uv.clear();
    batch.Colors.clear();
    batch.SubMeshes.assign(1, {});
}

Color Multiply(const Color& a, const Color& b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
} // namespace

// Needs a current GL context, since it asks for the GL version and makes the timer queries here.
// The subscriptions tie the renderer to the engine's frame: BeginFrame starts the CPU clock,
// Render draws and stops it.
GlRenderer::GlRenderer(Engine& engine) : _engine(engine)
{
    _quadMesh = std::make_unique<Mesh>(Mesh::Quad());
    _particleMesh = std::make_unique<Mesh>();
    _canvas = std::make_unique<GlCanvasPainter>(engine, *this);
    _timerQueries = epoxy_gl_version() >= 33 || epoxy_has_gl_extension("GL_ARB_timer_query");
    if (_timerQueries) glGenQueries(QUERIES, _queries.data());
    _onBeforeFrame = engine.OnBeforeFrame.Subscribe([this] { BeginFrame(); });
    _onRender = engine.OnRender.Subscribe([this] { Render(); });
    engine.SetRenderer(this);
    // A graphics card smooths the edges for next to nothing; a software rasteriser would pay double.
    if (!IsSoftwareRasteriser()) Multisamples = 4;
}

bool GlRenderer::IsSoftwareRasteriser()
{
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // With no name to judge by, the slower case is assumed and multisampling is left as it was.
    if (!name) return true;
    const std::string renderer = name;
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (renderer.find(soft) != std::string::npos) return true;
    return false;
}

GlRenderer::~GlRenderer()
{
    // Another renderer may have been set since; only our own registration is withdrawn.
    if (_engine.Renderer() == this) _engine.SetRenderer(nullptr);
    // The canvas painter was given a reference to this renderer, so it goes first, while the
    // renderer is still whole. The GL context must still be current for all the deletions below.
    _canvas.reset();
    _meshBatches.clear();
    for (auto& [name, p] : _programs)
        glDeleteProgram(p.Id);
    for (auto& [id, m] : _meshes)
    {
        glDeleteVertexArrays(1, &m.Vao);
        glDeleteBuffers(GLsizei(m.Vbo.size()), m.Vbo.data());
        glDeleteBuffers(1, &m.Ebo);
    }
    for (auto& [id, t] : _textures)
        glDeleteTextures(1, &t.Id);
    for (auto& [id, t] : _atlases)
        glDeleteTextures(1, &t.Id);
    for (auto& [id, t] : _targets)
        ReleaseTarget(t);
    ReleaseTarget(_scene);
    if (_timerQueries) glDeleteQueries(QUERIES, _queries.data());
}

// Both stages are compiled even when the first one fails, so the log shows the errors of both at
// once. Returns 0 on failure of either stage or of the link.
GLuint GlRenderer::LinkProgram(const std::string& vertex, const std::string& fragment,
                               const std::string& name)
{
    GLuint id = 0;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, name);
    if (vs && fs)
    {
        id = glCreateProgram();
        glAttachShader(id, vs);
        glAttachShader(id, fs);
        glLinkProgram(id);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok)
        {
            char log[2048];
            glGetProgramInfoLog(id, sizeof log, nullptr, log);
            Log::Error(Format("Shader {0} does not link: {1}", name, log));
            glDeleteProgram(id);
            id = 0;
        }
    }
    // Once attached, a shader lives as long as its program, so its own handle can go whether the
    // link worked or not.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return id;
}

// A program is linked when first asked for and again when the library's revision has moved. A
// failed link is kept as well, with an Id of 0, so a broken shader is not compiled and logged at
// each draw but tried again at the next revision. Callers must take null to mean that nothing can
// be drawn.
GlRenderer::Program* GlRenderer::GetProgram(const std::string& name)
{
    const std::uint64_t revision = ShaderLibrary::Revision();
    auto it = _programs.find(name);
    if (it != _programs.end() && it->second.Revision == revision)
        return it->second.Id ? &it->second : nullptr;
    const ShaderSource* source = ShaderLibrary::Find(name);
    if (!source)
    {
        if (it == _programs.end()) Log::Error("No shader named " + name + "; drawing with Standard");
        _programs[name] = Program{};
        _programs[name].Revision = revision;
        return name == "Standard" ? nullptr : GetProgram("Standard");
    }
    Program p;
    p.Revision = revision;
    p.Source = *source;
    p.Id = LinkProgram(source->Vertex, source->Fragment, name);
    if (p.Id)
    {
        GLint count = 0;
        glGetProgramiv(p.Id, GL_ACTIVE_UNIFORMS, &count);
        for (GLint i = 0; i < count; ++i)
        {
            char buf[128];
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(p.Id, GLuint(i), sizeof buf, nullptr, &size, &type, buf);
            const std::string uname = buf;
            const GLint loc = glGetUniformLocation(p.Id, buf);
            // The prefix u_ marks what the renderer sets itself. Other active uniforms are taken
            // as material properties and looked up by their own name in SetUniforms, so a new
            // property in a shader needs no code here.
            if (uname.rfind("u_", 0) != 0) p.MaterialUniforms.push_back({loc, type, uname});
        }
        // A uniform the shader does not use gives -1, which glUniform calls ignore. Draw and
        // SetUniforms test for it only to spare the work or the call.
        p.Model = glGetUniformLocation(p.Id, "u_Model");
        p.View = glGetUniformLocation(p.Id, "u_View");
        p.Projection = glGetUniformLocation(p.Id, "u_Projection");
        p.NormalMatrix = glGetUniformLocation(p.Id, "u_NormalMatrix");
        p.LightDirection = glGetUniformLocation(p.Id, "u_LightDirection");
        p.LightColor = glGetUniformLocation(p.Id, "u_LightColor");
        p.Ambient = glGetUniformLocation(p.Id, "u_Ambient");
        p.Time = glGetUniformLocation(p.Id, "u_Time");
        p.ViewportSize = glGetUniformLocation(p.Id, "u_ViewportSize");
    }
    // The old program goes only after the new one has been built, and it goes even if the new one
    // failed: the slot then holds Id 0.
    if (it != _programs.end() && it->second.Id) glDeleteProgram(it->second.Id);
    auto& slot = _programs[name] = std::move(p);
    return slot.Id ? &slot : nullptr;
}

// Gives the mesh's buffers, sending them first if its revision differs from the one last sent.
// Changing the lists of a mesh without marking it changed therefore has no effect on screen.
// Asking also counts as use and holds off Evict.
GlRenderer::GpuMesh& GlRenderer::Upload(const Mesh& mesh)
{
    GpuMesh& g = _meshes[mesh.Id()];
    g.LastUsed = _frame;
    if (g.Revision == mesh.Revision()) return g;
    if (!g.Vao)
    {
        glGenVertexArrays(1, &g.Vao);
        glGenBuffers(GLsizei(g.Vbo.size()), g.Vbo.data());
        glGenBuffers(1, &g.Ebo);
    }
    g.Revision = mesh.Revision();
    glBindVertexArray(g.Vao);
    auto attribute =
        [&](GLuint index, const void* data, std::size_t count, int components, const float* fallback)
    {
        // An attribute list counts only if it has one entry per vertex; otherwise the array is
        // switched off, so the card never reads beyond a short list. Four positions send 4 * 3 * 4
        // = 48 bytes.
        if (count == mesh.VertexCount() && count > 0)
        {
            glBindBuffer(GL_ARRAY_BUFFER, g.Vbo[index]);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * std::size_t(components) * sizeof(float)), data,
                         GL_DYNAMIC_DRAW);
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, 0, nullptr);
        }
        else
        {
            glDisableVertexAttribArray(index);
            // The value of a switched-off attribute belongs to the context, not to the bound
            // vertex array. It serves all meshes because each index has one fixed fallback here:
            // white for colours, (0, 0, 1, 1) for the rest, which reads as a normal along +z and a
            // uv of (0, 0).
            glVertexAttrib4fv(index, fallback);
        }
    };
    static const float zero[4] = {0, 0, 1, 1}, one[4] = {1, 1, 1, 1};
    attribute(0, mesh.Positions.data(), mesh.Positions.size(), 3, zero);
    attribute(1, mesh.Normals.data(), mesh.Normals.size(), 3, zero);
    attribute(2, mesh.Uv.data(), mesh.Uv.size(), 2, zero);
    attribute(3, mesh.Uv2.data(), mesh.Uv2.size(), 2, zero);
    attribute(4, mesh.Colors.data(), mesh.Colors.size(), 4, one);
    std::vector<std::uint32_t> all;
    g.SubMeshes.clear();
    for (const auto& s : mesh.SubMeshes)
    {
        // Sub-meshes share one index buffer, each noted as a byte offset and an index count. Lists
        // of 6 and 3 indices give (0, 6) and (24, 3).
        g.SubMeshes.emplace_back(all.size() * sizeof(std::uint32_t), GLsizei(s.size()));
        all.insert(all.end(), s.begin(), s.end());
    }
    // The vertex array remembers its index buffer, so this must be bound while g.Vao still is;
    // Draw binds the vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.Ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(all.size() * sizeof(std::uint32_t)), all.data(),
                 GL_DYNAMIC_DRAW);
    // Unbound so that an index buffer bound later by other code does not end up in this mesh's
    // vertex array.
    glBindVertexArray(0);
    return g;
}

// Sends pixels, filter and wrap together, and only when the revision differs: a change of Filter
// or Wrap alone reaches the card with the next revision. An upload leaves the texture bound to
// whichever unit is active.
GLuint GlRenderer::TextureOf(const Texture& texture)
{
    GpuTexture& t = _textures[texture.Id()];
    t.LastUsed = _frame;
    if (t.Revision == texture.Revision()) return t.Id;
    if (!t.Id) glGenTextures(1, &t.Id);
    t.Revision = texture.Revision();
    glBindTexture(GL_TEXTURE_2D, t.Id);
    // The font atlas upload sets this to 1 and it is context state, so each upload sets what it
    // needs.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.Pixels().data());
    const bool point = texture.Filter == FilterMode::Point;
    // Built from level 0, so it has to follow glTexImage2D. Without mipmaps the minifying filter
    // must not be a mipmap one, or the texture would be incomplete and sample as black.
    if (texture.Mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    texture.Mipmaps ? (point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR)
                                    : (point ? GL_NEAREST : GL_LINEAR));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint wrap = texture.Wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return t.Id;
}

// Atlases are keyed by address and carry no time of use, so Evict passes them by and they stay
// until the renderer is destroyed.
GLuint GlRenderer::TextureOf(const FontAtlas& atlas)
{
    GpuTexture& t = _atlases[&atlas];
    if (t.Revision == atlas.Revision()) return t.Id;
    if (!t.Id) glGenTextures(1, &t.Id);
    t.Revision = atlas.Revision();
    glBindTexture(GL_TEXTURE_2D, t.Id);
    // One byte per pixel, so rows need not end on a multiple of four. With an alignment of 4 an
    // atlas 510 wide would be read in steps of 512 bytes and come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width(), atlas.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.Pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t.Id;
}

// Sets blending, culling, depth, masks and stencil for a shader, comparing each with the value
// last sent. Code that changes one of these by another way has to invalidate _state, as
// RenderCamera does before it clears, or a needed call would be left out here.
void GlRenderer::ApplyState(const ShaderSource& s, const Material& m)
{
    // Software drivers pay for every state call: only changes are sent.
    auto changed = [](int& cached, int value)
    {
        if (cached == value) return false;
        cached = value;
        return true;
    };
    if (changed(_state.Blend, int(s.Blend)))
    {
        if (s.Blend == BlendMode::Opaque)
            glDisable(GL_BLEND);
        else
        {
            glEnable(GL_BLEND);
            // Alpha has its own factors so that the target's coverage stays right.
            // Half-transparent over opaque gives 0.5 * 1 + 1 * 0.5 = 1; with the colour factors it
            // would give 0.5 * 0.5 + 1 * 0.5 = 0.75 and leave a hole in the picture's alpha.
            if (s.Blend == BlendMode::Alpha)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        }
    }
    if (changed(_state.Cull, int(s.Cull)))
    {
        if (s.Cull == CullMode::Off)
            glDisable(GL_CULL_FACE);
        else
        {
            glEnable(GL_CULL_FACE);
            glCullFace(s.Cull == CullMode::Back ? GL_BACK : GL_FRONT);
        }
    }
    // A material may override the shader's depth test through a _ZTest number, which is read as
    // the DepthTest enum's value.
    const DepthTest depth = m.HasFloat("_ZTest") ? DepthTest(int(m.GetFloat("_ZTest"))) : s.Depth;
    if (changed(_state.Depth, int(depth))) glDepthFunc(DepthFunc(depth));
    if (changed(_state.DepthWrite, s.DepthWrite)) glDepthMask(s.DepthWrite ? GL_TRUE : GL_FALSE);
    if (changed(_state.ColorWrite, s.ColorWrite))
    {
        const GLboolean color = s.ColorWrite ? GL_TRUE : GL_FALSE;
        glColorMask(color, color, color, color);
    }
    // 1 marks the pixels drawn, 2 draws only where no mark is, 0 leaves the stencil alone.
    // StencilWrite wins if a shader has both.
    const int stencil = s.StencilWrite ? 1 : s.StencilOutside ? 2 : 0;
    if (changed(_state.Stencil, stencil))
    {
        if (stencil == 0)
            glDisable(GL_STENCIL_TEST);
        else
        {
            glEnable(GL_STENCIL_TEST);
            if (stencil == 1)
            {
                glStencilFunc(GL_ALWAYS, 1, 0xFF);
                // The mark is set only where the depth test passes too, so hidden parts of the
                // shape leave no mark.
                glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            }
            else
            {
                // Marks what it drew too: where the widened shape folds over itself the see-through rim
                // is blended once, not twice.
                glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            }
        }
    }
}

// Merges the run of sprites or lines that starts at `first` into one mesh and draws it; returns
// the index after the run, at least first + 1, so the caller's loop moves on. Only neighbours in
// the list are joined, which keeps the order of see-through draws.
std::size_t GlRenderer::DrawBatch(std::size_t first, const glm::mat4& view, const glm::mat4& projection)
{
    const render::DrawItem& head = _items[first];
    const RendererKind kind = head.Source->Kind();
    const Texture* sprite =
        kind == RendererKind::Sprite ? static_cast<SpriteRenderer*>(head.Source)->Sprite.get() : nullptr;
    std::size_t end = first + 1;
    while (end < _items.size())
    {
        const render::DrawItem& next = _items[end];
        // Materials may be different objects as long as they draw alike, since the whole run is
        // drawn with the first one's.
        if (next.Source->Kind() != kind || next.Queue != head.Queue || !next.Mat->DrawsLike(*head.Mat)) break;
        if (kind == RendererKind::Sprite && static_cast<SpriteRenderer*>(next.Source)->Sprite.get() != sprite)
            break;
        end++;
    }
    // Batch meshes are handed out by position in the frame and Render sets the count back to 0. In
    // a steady scene a run thus gets the mesh it had last frame, which is what lets SameLines find
    // nothing to do.
    if (_batchesUsed == _batches.size())
    {
        _batches.push_back(std::make_unique<Mesh>());
        _batchKeys.emplace_back();
    }
    Mesh& batch = *_batches[_batchesUsed];
    std::vector<BatchKey>& keys = _batchKeys[_batchesUsed];
    _batchesUsed++;
    DrawOverrides o;
    o.MainTexture = sprite;
    if (kind == RendererKind::Line)
    {
        const Transform* space = LineSpace(first, end);
        // When the lines are the same the batch keeps its revision, so Upload sends nothing either
        // and only the model matrix may differ.
        if (!SameLines(first, end, space, keys)) BuildLines(first, end, space, keys, batch);
        Draw(Upload(batch), 0, *head.Mat, space ? space->LocalToWorldMatrix() : glm::mat4(1.0f), view,
             projection, o);
        return end;
    }
    // Sprites are rebuilt each time. Their slot must not keep line keys: if the same lines came
    // back to it later, SameLines would match and the sprites still in the mesh would be drawn in
    // their place.
    keys.clear();
    ClearBatch(batch);
    auto& indices = batch.SubMeshes[0];
    for (std::size_t i = first; i < end; ++i)
    {
        auto& s = static_cast<SpriteRenderer&>(*_items[i].Source);
        const auto base = std::uint32_t(batch.Positions.size());
        // Size and flips apply in the sprite's own space, before its transform. A Size of (2, 1)
        // with FlipX gives a scale of (-2, 1, 1).
        const glm::mat4 world = glm::scale(
            s.Transform().LocalToWorldMatrix(),
            glm::vec3(s.Size.x * (s.FlipX ? -1.0f : 1.0f), s.Size.y * (s.FlipY ? -1.0f : 1.0f), 1.0f));
        // The tint goes into the vertex colours and not into the overrides, so sprites of
        // different tints can share the draw.
        const glm::vec4 tint = s.Tint.ToVec4();
        for (std::size_t v = 0; v < _quadMesh->Positions.size(); ++v)
        {
            batch.Positions.push_back(glm::vec3(world * glm::vec4(_quadMesh->Positions[v], 1.0f)));
            batch.Normals.push_back(_quadMesh->Normals[v]);
            batch.Uv.push_back(_quadMesh->Uv[v]);
            batch.Colors.push_back(tint);
        }
        // Indices of the quad count from 0 and are shifted to this sprite's first vertex: after
        // one quad of four vertices, index 2 becomes 6.
        for (auto index : _quadMesh->SubMeshes[0])
            indices.push_back(base + index);
    }
    // Upload compares revisions only, so without this the new vertices would never be sent.
    batch.MarkChanged();
    Draw(Upload(batch), 0, *head.Mat, glm::mat4(1.0f), view, projection, o);
    return end;
}

// Tells whether a mesh item may go into a GlMeshBatch, which draws the first sub-mesh of each
// member with a single material.
bool GlRenderer::Batchable(const render::DrawItem& item) const
{
    // Opaque only: the order of see-through draws matters, and a batch has one place in it.
    if (item.Source->Kind() != RendererKind::Mesh || item.SubMesh != 0 ||
        item.Queue >= Material::QUEUE_TRANSPARENT)
        return false;
    const auto& r = static_cast<const MeshRenderer&>(*item.Source);
    // The item must be the one for the renderer's own first material; an item that draws the same
    // mesh with another material is left to DrawItem.
    if (!r.Batched || r.Materials.empty() || r.Materials[0].get() != item.Mat) return false;
    const Mesh* mesh = r.GetMesh();
    return mesh && mesh->SubMeshes.size() == 1;
}

// Gathers the items that share material, parent, queue and sorting order with the one at `first`
// and draws them in one call. The batch is kept between frames under its key. Vertices are held in
// the parent's space, so moving the parent changes the model matrix and none of the buffers.
void GlRenderer::DrawMeshBatch(std::size_t first, const Camera& camera, const glm::mat4& view,
                               const glm::mat4& projection)
{
    const render::DrawItem& head = _items[first];
    const Transform* space = head.Source->Transform().Parent();
    const MeshBatchKey key{head.Mat, space, head.Queue};
    std::unique_ptr<GlMeshBatch>& slot = _meshBatches[key];
    if (!slot) slot = std::make_unique<GlMeshBatch>();
    GlMeshBatch& batch = *slot;
    batch.Begin(_frame);
    const glm::mat4 spaceMatrix = space ? space->LocalToWorldMatrix() : glm::mat4(1.0f);
    // Draw order within an opaque queue and sorting order does not show: gather the whole group.
    for (std::size_t i = first; i < _items.size(); ++i)
    {
        const render::DrawItem& item = _items[i];
        // The scan ends at the first item of another queue or sorting order, so no item is pulled
        // forward across that border.
        if (item.Queue != head.Queue || item.Source->SortingOrder != head.Source->SortingOrder) break;
        if (_drawn[i] || item.Mat != head.Mat || !Batchable(item) ||
            item.Source->Transform().Parent() != space)
            continue;
        // Marked before the facing test, so an item that is turned away is not picked up again by
        // the loop in RenderCamera.
        _drawn[i] = 1;
        const Mesh& mesh = *static_cast<MeshRenderer&>(*item.Source).GetMesh();
        // Without a common parent the members are placed straight in the world and the batch is
        // drawn with the identity.
        const glm::mat4 local =
            space ? item.Source->Transform().LocalMatrix() : item.Source->Transform().LocalToWorldMatrix();
        if (FacesAway(mesh, *item.Mat, spaceMatrix * local, camera)) continue;
        batch.Add(mesh, local);
    }
    if (!batch.End()) return;
    // Only a description of the batch's buffers in the form Draw takes: one sub-mesh from byte 0.
    // It is not entered in _meshes, so Evict does not delete the batch's vertex array through it.
    GpuMesh gpu;
    gpu.Vao = batch.Vao();
    gpu.SubMeshes = {{0, batch.IndexCount()}};
    Draw(gpu, 0, *head.Mat, spaceMatrix, view, projection, DrawOverrides{});
}

const Transform* GlRenderer::LineSpace(std::size_t first, std::size_t end) const
{
    // Lines under one parent are merged in its space, so turning the parent (the globe) rebuilds nothing.
    const Transform* space = nullptr;
    for (std::size_t i = first; i < end; ++i)
    {
        const auto& line = static_cast<const LineRenderer&>(*_items[i].Source);
        const Transform* parent = line.UseWorldSpace ? nullptr : line.Transform().Parent();
        // One line in world space, without a parent or under another parent sends the whole run to
        // world space, marked by null.
        if (!parent || (space && parent != space)) return nullptr;
        space = parent;
    }
    return space;
}

// The matrix baked into a line's vertices. It must go with the model matrix DrawBatch passes: the
// local matrix when that is the parent's, the full one when that is the identity. World-space
// lines already hold world positions.
glm::mat4 GlRenderer::LineMatrix(const LineRenderer& line, const Transform* space)
{
    if (line.UseWorldSpace) return glm::mat4(1.0f);
    return space ? line.Transform().LocalMatrix() : line.Transform().LocalToWorldMatrix();
}

// Tells whether the batch mesh already holds exactly these lines in this order, by comparing them
// with the keys BuildLines wrote.
bool GlRenderer::SameLines(std::size_t first, std::size_t end, const Transform* space,
                           const std::vector<BatchKey>& keys) const
{
    if (keys.size() != end - first) return false;
    for (std::size_t i = first; i < end; ++i)
    {
        const auto& line = static_cast<const LineRenderer&>(*_items[i].Source);
        const Mesh& g = line.Geometry();
        const BatchKey& k = keys[i - first];
        // Width and matrix are compared because both are baked into the vertices. Under a common
        // parent the matrix is the local one, so a turning parent leaves it equal. The comparison
        // is exact: the smallest move of a line rebuilds the batch.
        if (k.Source != &line || k.Geometry != g.Id() || k.Revision != g.Revision() || k.Space != space ||
            k.Width != line.WidthMultiplier || k.Matrix != LineMatrix(line, space))
            return false;
    }
    return true;
}

void GlRenderer::BuildLines(std::size_t first, std::size_t end, const Transform* space,
                            std::vector<BatchKey>& keys, Mesh& batch)
{
    keys.clear();
    ClearBatch(batch);
    auto& indices = batch.SubMeshes[0];
    for (std::size_t i = first; i < end; ++i)
    {
        // The width multiplier goes into the widths, so the batch draws with a multiplier of 1.
        const auto& line = static_cast<const LineRenderer&>(*_items[i].Source);
        const Mesh& g = line.Geometry();
        const glm::mat4 m = LineMatrix(line, space);
        // The key records the very values baked below. Whatever else is baked into the vertices
        // one day has to join the key and SameLines, or a change of it would not show.
        keys.push_back({&line, g.Id(), g.Revision(), space, line.WidthMultiplier, m});
        const auto base = std::uint32_t(batch.Positions.size());
        for (std::size_t v = 0; v < g.Positions.size(); ++v)
        {
            batch.Positions.push_back(glm::vec3(m * glm::vec4(g.Positions[v], 1.0f)));
            // The 3x3 part turns and scales the normal but leaves out the translation, which would
            // be wrong for a direction. The length is not brought back to 1.
            batch.Normals.push_back(glm::mat3(m) * g.Normals[v]);
            // A width of 0.5 with a multiplier of 3 is stored as 1.5.
            batch.Uv.emplace_back(g.Uv[v].x, g.Uv[v].y * line.WidthMultiplier);
            batch.Colors.push_back(g.Colors[v]);
        }
        for (auto index : g.SubMeshes[0])
            indices.push_back(base + index);
    }
    batch.MarkChanged();
}

// The one place where scene geometry is drawn. An absent or empty sub-mesh, or a shader that gives
// no program, draws nothing and leaves the caches untouched.
void GlRenderer::Draw(GpuMesh& mesh, int subMesh, const Material& material, const glm::mat4& model,
                      const glm::mat4& view, const glm::mat4& projection, const DrawOverrides& overrides)
{
    if (subMesh < 0 || subMesh >= int(mesh.SubMeshes.size()) ||
        mesh.SubMeshes[std::size_t(subMesh)].second == 0)
        return;
    Program* p = GetProgram(material.Shader);
    if (!p) return;
    // Draws of one material in a row (every region's border) send only what differs from the last one.
    const bool same = _last.Valid && _last.Program == p->Id && _last.Mat == &material &&
                      _last.Overrides == overrides && _last.View == view && _last.Projection == projection;
    // With only the model different, as for neighbours sharing a material, the matrices below are
    // all that is sent.
    if (!same || _last.Model != model)
    {
        if (_currentProgram != p->Id)
        {
            glUseProgram(p->Id);
            _currentProgram = p->Id;
        }
        glUniformMatrix4fv(p->Model, 1, GL_FALSE, glm::value_ptr(model));
        if (p->NormalMatrix >= 0)
        {
            // The inverse transpose keeps normals upright under uneven scale: a scale of (2, 1, 1)
            // gives (0.5, 1, 1) here. It costs an inverse, so it is made only for shaders that use
            // it.
            const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
            glUniformMatrix3fv(p->NormalMatrix, 1, GL_FALSE, glm::value_ptr(n));
        }
    }
    if (!same) SetUniforms(*p, material, view, projection, overrides);
    // The material is remembered by address, so a change to its values between two of its draws in
    // a row is not noticed. RenderCamera forgets the last draw at its start for that reason.
    _last = {true, p->Id, &material, overrides, model, view, projection};
    glBindVertexArray(mesh.Vao);
    const auto& [offset, count] = mesh.SubMeshes[std::size_t(subMesh)];
    // With an index buffer bound the pointer argument is a byte offset into it, as Upload recorded
    // it.
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(offset));
    if (CountDraws)
    {
        // Unnamed materials are counted together under their shader's name.
        DrawCount& c = _drawCounts[material.Name.empty() ? material.Shader : material.Name];
        c.DrawCalls++;
        c.Triangles += std::size_t(count) / 3;
    }
}

// Sends state, camera, light and material values. The program must be in use already, since
// glUniform calls go to the current one; Draw sees to that.
void GlRenderer::SetUniforms(Program& program, const Material& material, const glm::mat4& view,
                             const glm::mat4& projection, const DrawOverrides& overrides)
{
    Program* p = &program;
    ApplyState(p->Source, material);
    glUniformMatrix4fv(p->View, 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(p->Projection, 1, GL_FALSE, glm::value_ptr(projection));
    const Lighting& light = _engine.System<RenderSystem>().Light;
    if (p->LightDirection >= 0) glUniform3fv(p->LightDirection, 1, glm::value_ptr(_lightDirection));
    if (p->ViewportSize >= 0) glUniform2f(p->ViewportSize, _viewportSize.x, _viewportSize.y);
    if (p->LightColor >= 0) SetColor(p->LightColor, light.LightColor);
    if (p->Ambient >= 0) SetColor(p->Ambient, light.Ambient);
    if (p->Time >= 0) glUniform1f(p->Time, float(_engine.Time().Time));
    int unit = 0;
    for (const Uniform& u : p->MaterialUniforms)
    {
        switch (u.Type)
        {
        case GL_SAMPLER_2D:
        {
            // For _MainTex the item's own picture wins: first a font atlas, then a sprite's
            // texture, then the material's. Failing these, white is bound, which leaves a colour
            // multiplied by it unchanged.
            GLuint tex = 0;
            if (u.Name == "_MainTex" && overrides.Atlas)
                tex = TextureOf(*overrides.Atlas);
            else if (u.Name == "_MainTex" && overrides.MainTexture)
                tex = TextureOf(*overrides.MainTexture);
            else if (const auto& t = material.GetTexture(u.Name))
                tex = TextureOf(*t);
            else
                tex = TextureOf(*_engine.System<RenderSystem>().WhiteTexture());
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glBindTexture(GL_TEXTURE_2D, tex);
            glUniform1i(u.Location, unit);
            unit++;
            break;
        }
        case GL_FLOAT_VEC4:
        {
            // A value set as a vector goes out as it is. Only a colour named _Color takes the
            // item's tint.
            if (material.HasVector(u.Name))
            {
                const glm::vec4 v = material.GetVector(u.Name);
                glUniform4f(u.Location, v.x, v.y, v.z, v.w);
                break;
            }
            Color c = material.GetColor(u.Name);
            if (u.Name == "_Color") c = Multiply(c, overrides.Tint);
            SetColor(u.Location, c);
            break;
        }
        case GL_FLOAT:
            glUniform1f(u.Location,
                        u.Name == "_WidthMultiplier" ? overrides.WidthMultiplier : material.GetFloat(u.Name));
            break;
        // Properties of other types are not sent and keep the value the program holds.
        default:
            break;
        }
    }
}

// Lets a mesh be skipped before it is uploaded or drawn. The answer false is the one to give in
// doubt, as it only costs a draw.
bool GlRenderer::FacesAway(const Mesh& mesh, const Material& material, const glm::mat4& world,
                           const Camera& camera)
{
    // Back-face culling would drop every triangle; the far side of a globe is most of its pieces.
    // Mirroring transforms turn the winding round and are left to the rasteriser.
    if (camera.Orthographic || glm::determinant(glm::mat3(world)) <= 0) return false;
    const Program* p = GetProgram(material.Shader);
    // Shaders that cull nothing or cull the front show the far side, so for them the test does not
    // apply.
    if (!p || p->Source.Cull != CullMode::Back) return false;
    // The eye is taken into the mesh's space, so the mesh's facing data need not follow its
    // transform. For a mesh moved to (0, 0, 5) and a camera at (0, 0, 8) the eye is at (0, 0, 3).
    const glm::vec3 eye = glm::vec3(glm::inverse(world) * glm::vec4(camera.Transform().Position(), 1.0f));
    return mesh.Facing().FacesAwayFrom(eye);
}

// Draws one item by itself, turning its kind into a mesh, a model matrix and the overrides that
// differ per item rather than per material.
void GlRenderer::DrawItem(const render::DrawItem& item, const Camera& camera, const glm::mat4& view,
                          const glm::mat4& projection)
{
    Renderer& r = *item.Source;
    const glm::mat4 world = r.Transform().LocalToWorldMatrix();
    DrawOverrides o;
    switch (r.Kind())
    {
    case RendererKind::Mesh:
    {
        const Mesh* mesh = static_cast<MeshRenderer&>(r).GetMesh();
        if (FacesAway(*mesh, *item.Mat, world, camera)) break;
        const Program* p = GetProgram(item.Mat->Shader);
        // The shell is a mesh derived from the whole shape, so it is drawn as sub-mesh 0 whatever
        // sub-mesh the item names.
        if (p && p->Source.OutlineShell)
            Draw(Upload(mesh->OutlineShell()), 0, *item.Mat, world, view, projection, o);
        else
            Draw(Upload(*mesh), item.SubMesh, *item.Mat, world, view, projection, o);
        break;
    }
    case RendererKind::Sprite:
    {
        auto& s = static_cast<SpriteRenderer&>(r);
        o.MainTexture = s.Sprite.get();
        o.Tint = s.Tint;
        const glm::vec3 scale(s.Size.x * (s.FlipX ? -1.0f : 1.0f), s.Size.y * (s.FlipY ? -1.0f : 1.0f), 1.0f);
        Draw(Upload(*_quadMesh), 0, *item.Mat, glm::scale(world, scale), view, projection, o);
        break;
    }
    case RendererKind::Line:
    {
        auto& l = static_cast<LineRenderer&>(r);
        o.WidthMultiplier = l.WidthMultiplier;
        Draw(Upload(l.Geometry()), 0, *item.Mat, l.UseWorldSpace ? glm::mat4(1.0f) : world, view, projection,
             o);
        break;
    }
    case RendererKind::Text:
    {
        auto& t = static_cast<WorldText&>(r);
        // The mesh is rebuilt before the checks and the upload, so a text changed this frame is
        // drawn with its new letters.
        if (t.HavePropertiesChanged()) t.ForceMeshUpdate();
        if (!t.GetFont() || t.Characters().empty()) break;
        o.Atlas = &t.GetFont()->Atlas();
        Draw(Upload(t.GetMesh()), 0, *item.Mat, world, view, projection, o);
        break;
    }
    case RendererKind::Particles:
    {
        auto& ps = static_cast<ParticleSystem&>(r);
        if (ps.ParticleCount() == 0) break;
        // Quads facing the camera, built here each frame: the camera's screen right and up in the world.
        const glm::vec3 right = -camera.Transform().Right(), up = camera.Transform().Up();
        // One mesh serves the particle systems in turn. GL carries out commands in order, so a
        // draw already issued keeps its own data when the buffers are filled again for the next
        // system.
        Mesh& m = *_particleMesh;
        m.Positions.clear();
        m.Uv.clear();
        m.Colors.clear();
        m.SubMeshes.assign(1, {});
        // Each particle gives four corners and two triangles. The corner offsets of -1 and 1 times
        // half the size make a quad of p.Size across, and the same offsets halved plus 0.5 become
        // a uv from 0 to 1.
        for (const Particle& p : ps.Particles())
        {
            const auto base = std::uint32_t(m.Positions.size());
            const float h = p.Size * 0.5f;
            const glm::vec4 c = ps.ColorAt(p).ToVec4();
            const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& k : corners)
            {
                m.Positions.push_back(p.Position + (right * k.x + up * k.y) * h);
                m.Uv.emplace_back(k * 0.5f + 0.5f);
                m.Colors.push_back(c);
            }
            m.SubMeshes[0].insert(m.SubMeshes[0].end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        m.MarkChanged();
        // Positions are in world space already, hence the identity.
        Draw(Upload(m), 0, *item.Mat, glm::mat4(1.0f), view, projection, o);
        break;
    }
    }
}

// Makes the target fit the size and sample count, building it anew only if one of them differs.
// Building changes the bound framebuffer, texture and renderbuffer, so callers bind what they draw
// to afterwards.
void GlRenderer::EnsureTarget(Target& t, int width, int height, int samples)
{
    // An attachment of width or height 0 would make the framebuffer incomplete.
    width = std::max(1, width);
    height = std::max(1, height);
    if (samples > 1)
    {
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        samples = std::min(samples, int(most));
    }
    // The count is settled before it is compared, so asking for 0 or 1 means the same and does not
    // rebuild. A wish for 4 where the card allows 2 becomes 2.
    if (samples <= 1) samples = 0;
    if (t.Fbo && t.Width == width && t.Height == height && t.Samples == samples) return;
    ReleaseTarget(t);
    t.Width = width;
    t.Height = height;
    t.Samples = samples;
    glGenFramebuffers(1, &t.Fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.Fbo);
    glGenTextures(1, &t.Color);
    glBindTexture(GL_TEXTURE_2D, t.Color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.Color, 0);
    glGenRenderbuffers(1, &t.Depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.Depth);
    // Depth and stencil share one buffer; the stencil part is needed by the shaders that mark and
    // test pixels in ApplyState.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.Depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error(Format("Render buffer {0}x{1} is incomplete", width, height));
    // The single-sample framebuffer above is made in both cases, because its texture is what gets
    // read and what the multisampled one is resolved into.
    if (!samples) return;
    glGenFramebuffers(1, &t.MsFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.MsFbo);
    glGenRenderbuffers(1, &t.MsColor);
    glBindRenderbuffer(GL_RENDERBUFFER, t.MsColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.MsColor);
    glGenRenderbuffers(1, &t.MsDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.MsDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.MsDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        // Draw without: rough edges beat no picture.
        Log::Warning(
            Format("Multisampled render buffer {0}x{1} ({2} samples) is incomplete", width, height, samples));
        glDeleteFramebuffers(1, &t.MsFbo);
        glDeleteRenderbuffers(1, &t.MsColor);
        glDeleteRenderbuffers(1, &t.MsDepth);
        // MsFbo of 0 makes the drawing code use the plain framebuffer. Samples keeps the wanted
        // count, so the next call finds a match and does not try again each frame.
        t.MsFbo = t.MsColor = t.MsDepth = 0;
    }
}

// Takes a partly built target as well, and resets it so that EnsureTarget sees it as new.
void GlRenderer::ReleaseTarget(Target& t)
{
    if (t.Fbo) glDeleteFramebuffers(1, &t.Fbo);
    if (t.Color) glDeleteTextures(1, &t.Color);
    if (t.Depth) glDeleteRenderbuffers(1, &t.Depth);
    if (t.MsFbo) glDeleteFramebuffers(1, &t.MsFbo);
    if (t.MsColor) glDeleteRenderbuffers(1, &t.MsColor);
    if (t.MsDepth) glDeleteRenderbuffers(1, &t.MsDepth);
    t = Target{};
}

// The CPU time of a frame counts from here to the end of Render, so it takes in the engine's work
// between the two.
void GlRenderer::BeginFrame()
{
    _frameStart = std::chrono::steady_clock::now();
}

// Draws one camera into its own target, or into the scene buffer if it has none. Cameras that
// share the scene buffer draw over one another, each clearing only what its Clear flag asks for.
void GlRenderer::RenderCamera(Camera& camera)
{
    Target* target = &_scene;
    if (camera.TargetTexture)
    {
        target = &_targets[camera.TargetTexture->Id()];
        EnsureTarget(*target, camera.TargetTexture->Width(), camera.TargetTexture->Height());
        target->LastUsed = _frame;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target->MsFbo ? target->MsFbo : target->Fbo);
    glViewport(0, 0, target->Width, target->Height);
    _viewportSize = {float(target->Width), float(target->Height)};
    const Lighting& light = _engine.System<RenderSystem>().Light;
    // Worked out once per camera, since a light that follows the camera is given in the camera's
    // space. Normalised because the shaders receive it as it is.
    _lightDirection = glm::normalize(light.FollowsCamera ? camera.Transform().Rotation() * light.Direction
                                                         : light.Direction);
    // Listeners of the last camera may have changed materials.
    _last.Valid = false;
    if (camera.Clear != ClearFlags::Nothing)
    {
        // glClear obeys the write masks: after a draw with depth writes off, the old depth would
        // survive. The masks are opened behind the cache's back, so -1, which equals neither 0 nor
        // 1, makes ApplyState send them again.
        _state.DepthWrite = _state.ColorWrite = -1;
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilMask(0xFF);
        GLbitfield bits = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
        if (camera.Clear == ClearFlags::SolidColor)
        {
            const Color& c = camera.BackgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        glClear(bits);
    }
    const glm::mat4 view = camera.ViewMatrix();
    const glm::mat4 projection = camera.ProjectionMatrix();
    // The later steps rely on the order of this list: runs for DrawBatch, groups for DrawMeshBatch
    // and the flush before the transparent queue.
    _engine.System<RenderSystem>().DrawList(camera, _items);
    _drawn.assign(_items.size(), 0);
    // A software rasteriser starts on what it has been handed at a flush, while the rest is sent: the
    // opaque queues go ahead of the transparent ones, the scene ahead of the canvas.
    bool flushed = false;
    for (std::size_t i = 0; i < _items.size();)
    {
        if (!flushed && _items[i].Queue >= Material::QUEUE_TRANSPARENT)
        {
            glFlush();
            flushed = true;
        }
        // Already drawn as part of an earlier item's mesh batch.
        if (_drawn[i])
        {
            ++i;
            continue;
        }
        const RendererKind kind = _items[i].Source->Kind();
        // DrawBatch returns where its run ended; the other two draw from one item and the index
        // steps by one.
        if (kind == RendererKind::Line || kind == RendererKind::Sprite)
            i = DrawBatch(i, view, projection);
        else if (Batchable(_items[i]))
            DrawMeshBatch(i++, camera, view, projection);
        else
            DrawItem(_items[i++], camera, view, projection);
    }
    if (camera.TargetTexture && camera.TargetTexture->CpuCopy)
    {
        // The CPU copy, so screenshots and tests read what was drawn.
        Texture& pixels = camera.TargetTexture->Pixels();
        // Reads the framebuffer bound at the top, so it must come before anything else is bound.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, target->Width, target->Height, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.MutablePixels().data());
    }
    if (camera.TargetTexture) camera.TargetTexture->RenderedFrame = _engine.Time().FrameCount;
}

// Draws a whole frame in a fixed order: cameras into the scene buffer, the resolve of its samples,
// the canvas, the overlay, and last the copy to the window.
void GlRenderer::Render()
{
    _frame++;
    RenderSystem& rs = _engine.System<RenderSystem>();
    const int width = std::max(1, _engine.Screen().Width), height = std::max(1, _engine.Screen().Height);
    // The scene may be smaller or larger than the window. The 0.5 rounds to the nearest pixel:
    // 1366 * 0.75 = 1024.5 becomes 1025.
    EnsureTarget(_scene, std::max(1, int(float(width) * rs.WidthScale() + 0.5f)),
                 std::max(1, int(float(height) * rs.HeightScale() + 0.5f)), Multisamples);
    // GPU time by timer queries a few frames deep; a frame whose query slot is still busy goes untimed.
    bool timing = false;
    if (_timerQueries)
    {
        // Read first, as this may free the slot that this frame wants.
        ReadTimings();
        timing = !_queryPending[std::size_t(_queryIndex)];
        if (timing) glBeginQuery(GL_TIME_ELAPSED, _queries[std::size_t(_queryIndex)]);
    }

    // Other code may have used the context since the last frame, so nothing remembered about it is
    // trusted.
    _currentProgram = 0;
    _batchesUsed = 0;
    _state = StateCache{};
    glEnable(GL_DEPTH_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, _scene.MsFbo ? _scene.MsFbo : _scene.Fbo);
    glViewport(0, 0, _scene.Width, _scene.Height);
    const std::vector<Camera*> cameras = rs.Cameras();
    // With no camera nobody clears the scene buffer, and the last picture would stay.
    if (cameras.empty())
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    for (Camera* camera : cameras)
    {
        // Asked for each camera just before its turn, since a listener of an earlier one may have
        // switched it off.
        if (!camera->IsAlive() || !camera->IsActiveAndEnabled()) continue;
        RenderCamera(*camera);
        camera->OnPostRender.Raise(*camera);
    }
    // Marks left in the stencil by the scene must not cut into the canvas. The cache is reset
    // because this call went past it.
    glDisable(GL_STENCIL_TEST);
    _state = StateCache{};
    if (_scene.MsFbo)
    {
        // The interface is drawn after the resolve: its edges are smooth already.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _scene.MsFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _scene.Fbo);
        // A multisampled source can only be copied to a rectangle of the same size, so the stretch
        // to the window has to be a separate step.
        glBlitFramebuffer(0, 0, _scene.Width, _scene.Height, 0, 0, _scene.Width, _scene.Height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // A camera with its own target leaves that one bound, so the scene buffer is bound again even
    // without multisampling.
    glBindFramebuffer(GL_FRAMEBUFFER, _scene.Fbo);
    glViewport(0, 0, _scene.Width, _scene.Height);
    glFlush();
    _canvas->Draw(_scene.Width, _scene.Height);
    // The canvas has drawn with the same context, so the overlay's first Draw must send its
    // uniforms in full.
    _last.Valid = false;
    if (CountDraws)
    {
        DrawCount& c = _drawCounts["Canvas"];
        c.DrawCalls += _canvas->LastDrawCalls();
        c.Triangles += _canvas->LastQuads() * 2;
    }
    _currentProgram = 0;
    if (OnOverlay) OnOverlay(*this, _scene.Width, _scene.Height);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, _scene.Fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Only here does the scene's size meet the window's; linear filtering smooths the stretch, for
    // example from 960x540 to 1280x720.
    glBlitFramebuffer(0, 0, _scene.Width, _scene.Height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    const double cpu =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _frameStart).count();
    // The CPU time waits beside the query until the GPU time of the same frame arrives, so that
    // ReadTimings can report them as a pair.
    if (timing)
    {
        glEndQuery(GL_TIME_ELAPSED);
        _queryCpu[std::size_t(_queryIndex)] = cpu;
        _queryPending[std::size_t(_queryIndex)] = true;
        _queryIndex = (_queryIndex + 1) % QUERIES;
        ReadTimings();
    }
    else if (!_timerQueries)
        rs.PushFrameTiming({cpu, 0.0});
    // Looking through the caches once in 60 frames is enough, so an unused copy goes after 301 to
    // 360 frames.
    if (_frame % 60 == 0) Evict();
}

// Passes on finished timings without waiting for the GPU.
void GlRenderer::ReadTimings()
{
    // Oldest first, so timings arrive in frame order.
    for (int k = 0; k < QUERIES; ++k)
    {
        // The slot to be used next is the one used longest ago. With four slots and _queryIndex at
        // 2 the order is 2, 3, 0, 1.
        const auto i = std::size_t((_queryIndex + k) % QUERIES);
        if (!_queryPending[i]) continue;
        GLint ready = 0;
        glGetQueryObjectiv(_queries[i], GL_QUERY_RESULT_AVAILABLE, &ready);
        // If this one is not ready, later ones are left too, or their timings would overtake it.
        if (!ready) break;
        GLuint64 ns = 0;
        glGetQueryObjectui64v(_queries[i], GL_QUERY_RESULT, &ns);
        _queryPending[i] = false;
        // The query counts nanoseconds: 16,600,000 becomes 16.6 milliseconds.
        _engine.System<RenderSystem>().PushFrameTiming({_queryCpu[i], double(ns) / 1e6});
    }
}

// Deletes the GL objects of entries not used lately. A source that is drawn again later simply
// gets a new entry and is sent in full.
void GlRenderer::Evict()
{
    for (auto it = _meshes.begin(); it != _meshes.end();)
    {
        if (_frame - it->second.LastUsed > EVICT_AFTER_FRAMES)
        {
            glDeleteVertexArrays(1, &it->second.Vao);
            glDeleteBuffers(GLsizei(it->second.Vbo.size()), it->second.Vbo.data());
            glDeleteBuffers(1, &it->second.Ebo);
            it = _meshes.erase(it);
        }
        else
            ++it;
    }
    // The batch's time of use is the frame last given to Begin, so one whose members all face away
    // still counts as used.
    std::erase_if(_meshBatches, [this](const auto& entry)
                  { return _frame - entry.second->LastUsed() > EVICT_AFTER_FRAMES; });
    for (auto it = _textures.begin(); it != _textures.end();)
    {
        if (_frame - it->second.LastUsed > EVICT_AFTER_FRAMES)
        {
            glDeleteTextures(1, &it->second.Id);
            it = _textures.erase(it);
        }
        else
            ++it;
    }
    // Targets of cameras gone with their scene; one switched off for long is made again when it renders.
    for (auto it = _targets.begin(); it != _targets.end();)
    {
        if (_frame - it->second.LastUsed > EVICT_AFTER_FRAMES)
        {
            ReleaseTarget(it->second);
            it = _targets.erase(it);
        }
        else
            ++it;
    }
}

// Gives 0 until a camera has rendered into the target, and again after Evict has dropped it, so
// callers must expect 0.
GLuint GlRenderer::TextureOf(const render::RenderTarget& target) const
{
    auto it = _targets.find(target.Id());
    return it == _targets.end() ? 0 : it->second.Color;
}

// Saves the last finished picture with canvas and overlay, in the size of the scene buffer, which
// need not be the window's.
bool GlRenderer::SaveScreenshot(const std::string& file)
{
    if (!_scene.Fbo)
    {
        Log::Error("No frame has been drawn to save as " + file);
        return false;
    }
    Texture image(_scene.Width, _scene.Height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _scene.Fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, _scene.Width, _scene.Height, GL_RGBA, GL_UNSIGNED_BYTE, image.MutablePixels().data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL returns the bottom row first, while an image file starts at the top.
    image.FlipVertically();
    // The window shows no transparency; keep the file opaque too.
    auto& px = image.MutablePixels();
    // Alpha is the fourth byte of each pixel: 3, 7, 11 and so on.
    for (std::size_t i = 3; i < px.size(); i += 4)
        px[i] = 255;
    if (!image.SavePng(file))
    {
        Log::Error("Cannot write the screenshot " + file);
        return false;
    }
    return true;
}
} // namespace engine::sdl
