#pragma once
// The renderer without a screen: every frame it records what each camera would draw (renderers, their
// materials and shaders, lines, glyphs, canvas quads) so tests assert on what a player would see. Render
// targets get the camera's clear colour as their CPU copy. It reports made-up frame timings (the frame's
// delta as CPU time, FakeGpuMilliseconds as GPU time) unless FakeTimings is off.
#include "engine/Event.h"
#include "engine/render/IRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

#include <deque>
#include <string>
#include <vector>

namespace engine
{
class Engine;
}

namespace engine::render
{
struct DrawRecord
{
    std::string Object;
    RendererKind Kind = RendererKind::Mesh;
    int Layer = 0;
    int SubMesh = 0;
    int Queue = 0;
    std::string Material;
    std::string Shader;
};

struct CameraRecord
{
    std::string Camera;
    bool ToTarget = false;
    std::vector<DrawRecord> Draws;
    // Draws of one object, in order.
    std::vector<DrawRecord> DrawsOf(const std::string& object) const;
};

struct FrameRecord
{
    long long Frame = 0;
    std::vector<CameraRecord> Cameras;
    int LineRenderers = 0;
    int LineSegments = 0;
    int Glyphs = 0;
    int Particles = 0;
    int CanvasQuads = 0;
    const CameraRecord* FindCamera(const std::string& name) const;
};

class HeadlessRenderer : public IRenderBackend
{
public:
    explicit HeadlessRenderer(Engine& engine);
    ~HeadlessRenderer() override;

    const FrameRecord& LastFrame() const { return _last; }
    // The most recent frames, oldest first.
    const std::deque<FrameRecord>& Frames() const { return _frames; }
    std::size_t KeepFrames = 8;
    // Off when nothing reads the records (the game's headless run): no draw list is built and no frame is
    // kept, while text meshes, render targets and the cameras' post-render notices go on as before.
    bool RecordDraws = true;

    bool FakeTimings = true;
    double FakeGpuMilliseconds = 4;

    bool SaveScreenshot(const std::string& file) override;

private:
    void Render();

    Engine& _engine;
    ScopedConnection _onRender;
    FrameRecord _last;
    std::deque<FrameRecord> _frames;
    std::vector<DrawItem> _items;
    std::vector<Camera*> _cameras;
};
} // namespace engine::render
