#pragma once
// The engine's render registry: cameras and renderers as they are enabled, the loaded textures, meshes,
// materials and fonts, the light, the render scale and the frame timings the backends report. A backend
// reads it in the engine's render event; DrawList gives both backends the same order of drawing.
#include "engine/Math.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
class Engine;
}

namespace engine::render
{
class Camera;
class Renderer;

struct FrameTiming
{
    double CpuFrameTime = 0; // milliseconds
    double GpuFrameTime = 0; // milliseconds
};

struct Lighting
{
    glm::vec3 Direction = glm::normalize(glm::vec3(-0.4f, 0.6f, -0.7f)); // towards the light
    // Direction is in the drawing camera's space, so whatever the camera looks at is lit alike however the
    // camera or the world turns; off, it is fixed in the world.
    bool FollowsCamera = true;
    Color LightColor{1.0f, 0.97f, 0.92f, 1.0f};
    Color Ambient{0.35f, 0.37f, 0.42f, 1.0f};
};

// One material pass of one renderer, in drawing order.
struct DrawItem
{
    Renderer* Source = nullptr;
    Material* Mat = nullptr;
    int SubMesh = 0;
    int Queue = 0;
    float Distance = 0; // from the camera, for back-to-front transparent sorting
};

class RenderSystem
{
public:
    explicit RenderSystem(Engine& engine) : _engine(engine) {}

    void Add(Camera* camera);
    void Remove(Camera* camera);
    void Add(Renderer* renderer);
    void Remove(Renderer* renderer);
    // Enabled cameras by depth (stable for equal depths).
    const std::vector<Camera*>& Cameras() const { return _cameras; }
    const std::vector<Renderer*>& Renderers() const { return _renderers; }
    // The enabled text renderers, in the same order: a backend that only refreshes text meshes need not
    // walk the thousands of other renderers.
    const std::vector<Renderer*>& TextRenderers() const { return _texts; }
    // What the camera draws: renderers on its layers, by queue, then sorting order; transparent queues back
    // to front. Reuses `out`.
    void DrawList(const Camera& camera, std::vector<DrawItem>& out) const;

    // Cached by asset path; throw AssetError naming the path. Built-in meshes: "Sphere", "Cube", "Quad".
    std::shared_ptr<Texture> LoadTexture(const std::string& path);
    std::shared_ptr<Mesh> LoadMesh(const std::string& path);
    std::shared_ptr<Material> LoadMaterial(const std::string& path);
    // "Fonts/<name>" from the assets, else the system font of the same name; empty for the default.
    Font& LoadFont(const std::string& path = {});
    // A white pixel for untextured materials.
    const std::shared_ptr<Texture>& WhiteTexture();

    Lighting Light;

    // Render buffers at a fraction of the window; the frame statistics hold it at 1.
    void SetRenderScale(float width, float height);
    float WidthScale() const { return _widthScale; }
    float HeightScale() const { return _heightScale; }
    bool RenderScaleLocked = false;

    // Frame timings: the backend pushes one per frame as it learns it (GPU times arrive frames late);
    // CaptureFrameTimings takes what has arrived, GetLatestTimings hands out the newest first.
    void PushFrameTiming(const FrameTiming& timing);
    void CaptureFrameTimings();
    int GetLatestTimings(int count, FrameTiming* out) const;

    Engine& GetEngine() { return _engine; }

private:
    Engine& _engine;
    std::vector<Camera*> _cameras;
    std::vector<Renderer*> _renderers;
    std::vector<Renderer*> _texts;
    std::map<std::string, std::shared_ptr<Texture>> _textures;
    std::map<std::string, std::shared_ptr<Mesh>> _meshes;
    std::map<std::string, std::shared_ptr<Material>> _materials;
    std::map<std::string, std::unique_ptr<Font>> _fonts;
    std::shared_ptr<Texture> _white;
    float _widthScale = 1;
    float _heightScale = 1;
    std::deque<FrameTiming> _pending;
    std::deque<FrameTiming> _captured;
};
} // namespace engine::render
