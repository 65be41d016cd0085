#pragma once
// Draws the render model with OpenGL 3.3 core: every enabled camera in depth order into its target or the
// scene buffer, which is sized by the render scale and stretched onto the window. Shaders come from the
// shader library by name, compiled on first use; meshes and textures are uploaded when first drawn and
// again when their revision changes. A mesh whose faces all turn away where back faces are culled is not
// sent; runs of lines are merged and kept until a line changes. Reports frame timings (CPU from our clock,
// GPU from timer queries).
#include "engine/Event.h"
#include "engine/render/IRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ShaderLibrary.h"

#include <epoxy/gl.h>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine
{
class Engine;
class Transform;
} // namespace engine

namespace engine::render
{
class Camera;
class FontAtlas;
class LineRenderer;
class Mesh;
class RenderTarget;
class Renderer;
} // namespace engine::render

namespace engine::sdl
{
class GlCanvasPainter;
class GlMeshBatch;

class GlRenderer : public render::IRenderBackend
{
public:
    // Needs a current OpenGL 3.3 context.
    explicit GlRenderer(Engine& engine);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Finish() override { glFinish(); }
    bool SaveScreenshot(const std::string& file) override;
    GlCanvasPainter& CanvasPainter() { return *_canvas; }

    // The canvases are drawn after the cameras; this runs after them, in buffer pixels over the whole buffer.
    std::function<void(GlRenderer&, int width, int height)> OnOverlay;

    // Per-draw values that do not come from the material.
    struct DrawOverrides
    {
        const render::Texture* MainTexture = nullptr;
        const render::FontAtlas* Atlas = nullptr;
        Color Tint = Color::White();
        float WidthMultiplier = 1;
        bool operator==(const DrawOverrides&) const = default;
    };
    struct GpuMesh
    {
        GLuint Vao = 0;
        std::array<GLuint, 5> Vbo{};
        GLuint Ebo = 0;
        std::vector<std::pair<std::size_t, GLsizei>> SubMeshes; // byte offset, index count
        std::uint64_t Revision = ~0ull;
        long long LastUsed = 0;
    };
    // For the overlay: uploads when needed and draws one sub-mesh.
    GpuMesh& Upload(const render::Mesh& mesh);
    void Draw(GpuMesh& mesh, int subMesh, const render::Material& material, const glm::mat4& model,
              const glm::mat4& view, const glm::mat4& projection, const DrawOverrides& overrides);
    GLuint TextureOf(const render::Texture& texture);
    GLuint TextureOf(const render::FontAtlas& atlas);
    // The colour image a camera rendered into (rows bottom first); 0 before any did.
    GLuint TextureOf(const render::RenderTarget& target) const;
    // Draw calls and triangles summed over the frames drawn while counting is on, by the material's name
    // (its shader's where it has none); the canvas counts as "Canvas". For the frame statistics.
    struct DrawCount
    {
        std::size_t DrawCalls = 0;
        std::size_t Triangles = 0;
    };
    bool CountDraws = false;
    // Samples per pixel of the scene buffer (smooth edges); 0 or 1 draws without, and the driver's limit
    // caps it. Cameras that draw into textures never multisample. Four on a graphics card, off on a
    // software rasteriser, where four samples double the frame's work.
    int Multisamples = 0;
    // The driver draws on the processor (Mesa's llvmpipe and the like).
    static bool IsSoftwareRasteriser();
    const std::map<std::string, DrawCount>& DrawCounts() const { return _drawCounts; }
    // Compiles and links; logs the driver's reason and gives 0 when either fails.
    static GLuint LinkProgram(const std::string& vertex, const std::string& fragment,
                              const std::string& name);

private:
    struct Uniform
    {
        GLint Location = -1;
        GLenum Type = 0;
        std::string Name;
    };
    struct Program
    {
        GLuint Id = 0;
        std::uint64_t Revision = 0;
        render::ShaderSource Source;
        std::vector<Uniform> MaterialUniforms;
        GLint Model = -1, View = -1, Projection = -1, NormalMatrix = -1, LightDirection = -1, LightColor = -1,
              Ambient = -1, Time = -1, ViewportSize = -1;
    };
    struct GpuTexture
    {
        GLuint Id = 0;
        std::uint64_t Revision = ~0ull;
        long long LastUsed = 0;
    };
    struct Target
    {
        GLuint Fbo = 0, Color = 0, Depth = 0;
        // Drawn into when multisampled, then resolved into Color.
        GLuint MsFbo = 0, MsColor = 0, MsDepth = 0;
        int Width = 0, Height = 0, Samples = 0;
        long long LastUsed = 0;
    };

    void BeginFrame();
    void Render();
    void RenderCamera(render::Camera& camera);
    void DrawItem(const render::DrawItem& item, const render::Camera& camera, const glm::mat4& view,
                  const glm::mat4& projection);
    // True when the material culls back faces and the camera sees only the mesh's back.
    bool FacesAway(const render::Mesh& mesh, const render::Material& material, const glm::mat4& world,
                   const render::Camera& camera);
    // Merges a run of line or sprite draws that draw alike into one mesh; returns one past the run.
    std::size_t DrawBatch(std::size_t first, const glm::mat4& view, const glm::mat4& projection);
    // Draws the batched mesh renderers of the item's queue and sorting order that share its material and
    // parent, in one call, and marks them drawn.
    void DrawMeshBatch(std::size_t first, const render::Camera& camera, const glm::mat4& view,
                       const glm::mat4& projection);
    bool Batchable(const render::DrawItem& item) const;
    // What a line batch was built from; while it holds, the batch is drawn again as it is.
    struct BatchKey
    {
        const render::LineRenderer* Source = nullptr;
        std::uint64_t Geometry = 0, Revision = 0;
        const Transform* Space = nullptr;
        float Width = 1;
        glm::mat4 Matrix{1.0f};
    };
    // The parent all lines of the run hang under, null when they do not share one.
    const Transform* LineSpace(std::size_t first, std::size_t end) const;
    // A line's placement in the batch's space (the world when there is none).
    static glm::mat4 LineMatrix(const render::LineRenderer& line, const Transform* space);
    bool SameLines(std::size_t first, std::size_t end, const Transform* space,
                   const std::vector<BatchKey>& keys) const;
    void BuildLines(std::size_t first, std::size_t end, const Transform* space, std::vector<BatchKey>& keys,
                    render::Mesh& batch);
    Program* GetProgram(const std::string& name);
    void ApplyState(const render::ShaderSource& s, const render::Material& m);
    // Render state, view, light, time and the material's uniforms and textures.
    void SetUniforms(Program& program, const render::Material& material, const glm::mat4& view,
                     const glm::mat4& projection, const DrawOverrides& overrides);
    void EnsureTarget(Target& t, int width, int height, int samples = 0);
    void ReleaseTarget(Target& t);
    void ReadTimings();
    void Evict();

    Engine& _engine;
    ScopedConnection _onBeforeFrame;
    ScopedConnection _onRender;
    std::unordered_map<std::string, Program> _programs;
    std::unordered_map<std::uint64_t, GpuMesh> _meshes;
    std::unordered_map<std::uint64_t, GpuTexture> _textures;
    std::unordered_map<const render::FontAtlas*, GpuTexture> _atlases;
    std::unordered_map<std::uint64_t, Target> _targets;
    std::vector<render::DrawItem> _items;
    // Items drawn already by a mesh batch this camera.
    std::vector<char> _drawn;
    struct MeshBatchKey
    {
        const render::Material* Mat = nullptr;
        const Transform* Space = nullptr;
        int Queue = 0;
        bool operator==(const MeshBatchKey&) const = default;
    };
    struct MeshBatchHash
    {
        std::size_t operator()(const MeshBatchKey& k) const
        {
            return std::hash<const void*>()(k.Mat) ^ (std::hash<const void*>()(k.Space) << 1) ^
                   std::hash<int>()(k.Queue);
        }
    };
    std::unordered_map<MeshBatchKey, std::unique_ptr<GlMeshBatch>, MeshBatchHash> _meshBatches;
    std::unique_ptr<GlCanvasPainter> _canvas;
    std::unique_ptr<render::Mesh> _quadMesh;
    std::unique_ptr<render::Mesh> _particleMesh;
    std::vector<std::unique_ptr<render::Mesh>> _batches;
    std::vector<std::vector<BatchKey>> _batchKeys;
    std::size_t _batchesUsed = 0;
    struct StateCache
    {
        int Blend = -1, Cull = -1, Depth = -1, DepthWrite = -1, ColorWrite = -1, Stencil = -1;
    } _state;
    Target _scene;
    long long _frame = 0;
    std::chrono::steady_clock::time_point _frameStart;
    static constexpr int QUERIES = 4;
    std::array<GLuint, QUERIES> _queries{};
    std::array<double, QUERIES> _queryCpu{};
    std::array<bool, QUERIES> _queryPending{};
    int _queryIndex = 0;
    bool _timerQueries = false;
    GLuint _currentProgram = 0;
    // Towards the light in the world, for the camera being drawn; and the size of the target drawn into.
    glm::vec3 _lightDirection{0.0f, 0.0f, -1.0f};
    glm::vec2 _viewportSize{1.0f};
    // The last draw's program and uniforms; anything else drawing in between clears Valid.
    struct LastDraw
    {
        bool Valid = false;
        GLuint Program = 0;
        const render::Material* Mat = nullptr;
        DrawOverrides Overrides;
        glm::mat4 Model{1.0f}, View{1.0f}, Projection{1.0f};
    } _last;
    std::map<std::string, DrawCount> _drawCounts;
};
} // namespace engine::sdl
