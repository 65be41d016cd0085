#pragma once
// Draws the canvases' draw list over the 3D scene: every quad of the frame goes up in one buffer, then one
// draw call per batch (same texture and clip rectangle) under a scissor. Sprite images are uploaded once
// each (by image id) and dropped when unused for a while; font atlases are uploaded again whenever their
// revision changes.
#include "engine/ui/DrawList.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine
{
class Engine;
}

namespace engine::render
{
class Image;
}

namespace engine::sdl
{
class GlRenderer;

class GlCanvasPainter
{
public:
    // Needs a current OpenGL 3.3 context.
    GlCanvasPainter(Engine& engine, GlRenderer& renderer);
    ~GlCanvasPainter();
    GlCanvasPainter(const GlCanvasPainter&) = delete;
    GlCanvasPainter& operator=(const GlCanvasPainter&) = delete;

    // Into the bound framebuffer of `width` x `height` pixels, which shows the whole screen.
    void Draw(int width, int height);
    // Quads and draw calls of the last Draw.
    std::size_t LastQuads() const { return _lastQuads; }
    std::size_t LastDrawCalls() const { return _lastDrawCalls; }

private:
    struct GpuImage
    {
        GLuint Id = 0;
        long long LastUsed = 0;
    };

    GLuint TextureOf(const render::Image& image);
    void Upload(const ui::DrawList& list);
    void Evict();

    Engine& _engine;
    GlRenderer& _renderer;
    GLuint _program = 0;
    GLint _screen = -1, _texture = -1, _coverage = -1;
    GLuint _vao = 0, _vbo = 0, _ebo = 0;
    std::size_t _quadCapacity = 0;
    std::vector<float> _vertices;
    ui::DrawList _list;
    std::unordered_map<std::uint64_t, GpuImage> _images;
    long long _frame = 0;
    std::size_t _lastQuads = 0;
    std::size_t _lastDrawCalls = 0;
};
} // namespace engine::sdl
