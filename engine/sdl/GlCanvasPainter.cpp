/*
 * Draws the user interface's list of quads in the order given, over whatever the framebuffer
 * holds. Each frame the list is built, its vertices are uploaded in one go, and the batches are
 * walked with texture, shader mode and scissor changed only where they differ from the batch
 * before. Plain images are kept on the GPU in a cache of this class, while atlases, render targets
 * and the white texture come from the renderer. The frame counter drives the cache's clean-up.
 */
#include "engine/sdl/GlCanvasPainter.h"

#include "engine/Engine.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/ui/CanvasSystem.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl
{
namespace
{
// Images nobody drew for this many frames give their GPU copy back.
constexpr long long EVICT_AFTER_FRAMES = 300;
// x, y, u, v, r, g, b, a
constexpr std::size_t FLOATS_PER_VERTEX = 8;

// Screen pixels (y down) to clip space; glyph atlases keep their coverage in the red channel.
const char* CANVAS_VERTEX = R"(#version 330 core
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_Uv;
layout(location = 2) in vec4 a_Color;
uniform vec2 u_Screen;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    v_Uv = a_Uv;
    v_Color = a_Color;
    gl_Position = vec4(a_Position.x / u_Screen.x * 2.0 - 1.0, 1.0 - a_Position.y / u_Screen.y * 2.0, 0.0, 1.0);
}
)";

// With coverage on, the texture only scales the vertex alpha: red 0.5 under alpha 0.8 gives 0.4,
// and the colour comes from the vertex alone. Otherwise texture and vertex colour are multiplied
// channel by channel.
const char* CANVAS_FRAGMENT = R"(#version 330 core
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D u_Texture;
uniform int u_Coverage;
out vec4 o_Color;
void main() {
    vec4 t = texture(u_Texture, v_Uv);
    o_Color = u_Coverage != 0 ? vec4(v_Color.rgb, v_Color.a * t.r) : t * v_Color;
}
)";
} // namespace

GlCanvasPainter::GlCanvasPainter(Engine& engine, GlRenderer& renderer) : _engine(engine), _renderer(renderer)
{
    _program = GlRenderer::LinkProgram(CANVAS_VERTEX, CANVAS_FRAGMENT, "Canvas");
    // Without a program the uniform locations stay at -1 and Draw returns before using them.
    if (_program)
    {
        _screen = glGetUniformLocation(_program, "u_Screen");
        _texture = glGetUniformLocation(_program, "u_Texture");
        _coverage = glGetUniformLocation(_program, "u_Coverage");
    }
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ebo);
    glBindVertexArray(_vao);
    // Must be bound before the attribute pointers are set, since each pointer records the array
    // buffer bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // 8 floats make 32 bytes per vertex, with the texture coordinates at byte 8 and the colour at
    // byte 16.
    const auto stride = GLsizei(FLOATS_PER_VERTEX * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(0);
}

GlCanvasPainter::~GlCanvasPainter()
{
    // Deleting GL objects needs the context to be current still.
    for (auto& [id, image] : _images)
        glDeleteTextures(1, &image.Id);
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ebo);
    glDeleteVertexArrays(1, &_vao);
    if (_program) glDeleteProgram(_program);
}

GLuint GlCanvasPainter::TextureOf(const render::Image& image)
{
    // Creates an entry with Id 0 on first sight of the image, which is what leads to the upload
    // below.
    GpuImage& g = _images[image.Id()];
    g.LastUsed = _frame;
    if (g.Id) return g.Id;
    glGenTextures(1, &g.Id);
    glBindTexture(GL_TEXTURE_2D, g.Id);
    // RGBA rows are a multiple of 4 bytes, so this alignment means no padding; it is set in case
    // another upload left a different value.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Rows top first, so v = 0 (the top row in the draw list) is the first row uploaded.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.Width(), image.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.Pixels().data());
    // There are no mipmaps, and GL's default minifying filter needs them: the texture would be
    // incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return g.Id;
}

// Expects _vao to be bound, because the element buffer binding made here is stored in the vertex
// array and Draw relies on it. Quad i owns vertices 4i to 4i + 3 and indices 6i to 6i + 5, in list
// order.
void GlCanvasPainter::Upload(const ui::DrawList& list)
{
    _vertices.clear();
    _vertices.reserve(list.Items.size() * 4 * FLOATS_PER_VERTEX);
    for (const ui::DrawItem& d : list.Items)
        for (std::size_t k = 0; k < 4; ++k)
        {
            // A camera's image has its rows bottom first.
            const float v = d.Target ? 1.f - d.Uvs[k].y : d.Uvs[k].y;
            _vertices.insert(_vertices.end(), {d.Corners[k].x, d.Corners[k].y, d.Uvs[k].x, v, d.Color.r,
                                               d.Color.g, d.Color.b, d.Color.a});
        }
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // A fresh store each frame, so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_vertices.size() * sizeof(float)), _vertices.data(),
                 GL_STREAM_DRAW);
    if (list.Items.size() > _quadCapacity)
    {
        // Quad indices never change: grown, never rewritten per frame.
        _quadCapacity = std::max(list.Items.size(), _quadCapacity * 2);
        std::vector<std::uint32_t> indices;
        indices.reserve(_quadCapacity * 6);
        for (std::uint32_t q = 0; q < _quadCapacity; ++q)
            indices.insert(indices.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    }
}

void GlCanvasPainter::Draw(int width, int height)
{
    _frame++;
    _lastQuads = _lastDrawCalls = 0;
    // Counted and checked before the early returns, so unused images go even while there is
    // nothing to draw. Checking each 60th frame means an image leaves 301 to 360 frames after its
    // last use.
    if (_frame % 60 == 0) Evict();
    auto* canvases = _engine.TrySystem<ui::CanvasSystem>();
    if (!canvases || !_program) return;
    canvases->BuildDrawList(_list);
    if (_list.Items.empty()) return;

    glBindVertexArray(_vao);
    Upload(_list);
    glUseProgram(_program);
    const auto& screen = _engine.Screen();
    // At least 1, since both the shader and the scale below divide by these.
    const float screenW = float(std::max(1, screen.Width)), screenH = float(std::max(1, screen.Height));
    glUniform2f(_screen, screenW, screenH);
    glUniform1i(_texture, 0);
    glActiveTexture(GL_TEXTURE0);
    // List order alone decides what covers what, so depth plays no part in this pass.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one: alpha 0.5 over an empty target stores 0.5, where the
    // colour factors would store 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);

    const float sx = float(width) / screenW, sy = float(height) / screenH;
    // Batches without a texture sample this one, so the same shader serves them.
    const GLuint white = _renderer.TextureOf(*_engine.System<render::RenderSystem>().WhiteTexture());
    // Neither 0 nor -1 can match a batch that gets drawn, so the first one sets both texture and
    // mode.
    GLuint bound = 0;
    int coverage = -1;
    glm::vec4 clip(-1.f);
    for (const ui::DrawBatch& b : _list.Batches)
    {
        const GLuint texture = b.Atlas     ? _renderer.TextureOf(*b.Atlas)
                               : b.Target  ? _renderer.TextureOf(*b.Target)
                               : b.Texture ? TextureOf(*b.Texture)
                                           : white;
        // No camera has rendered into it yet: nothing to show.
        if (!texture) continue;
        if (texture != bound)
        {
            glBindTexture(GL_TEXTURE_2D, texture);
            bound = texture;
        }
        if (const int c = b.Atlas ? 1 : 0; c != coverage)
        {
            glUniform1i(_coverage, c);
            coverage = c;
        }
        if (b.Clip != clip)
        {
            // The clip is in screen pixels, y down; the scissor in buffer pixels from the bottom.
            clip = b.Clip;
            // Rounds outwards so that partly covered pixels stay in. With a 600 high screen at
            // scale 1.5, clip (11, 20, 110, 70) gives x 16 to 165 and y 795 to 870, so the scissor
            // is 149 x 75.
            const int x0 = int(std::floor(clip.x * sx)), x1 = int(std::ceil(clip.z * sx));
            const int y0 = int(std::floor((screenH - clip.w) * sy)),
                      y1 = int(std::ceil((screenH - clip.y) * sy));
            // A negative size would be a GL error, so an inverted clip becomes an empty one.
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        }
        // First and Count are in quads, the offset in bytes: a batch starting at quad 2 begins at
        // byte 48.
        glDrawElements(GL_TRIANGLES, GLsizei(b.Count * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(b.First * 6 * sizeof(std::uint32_t)));
        _lastDrawCalls++;
    }
    _lastQuads = _list.Items.size();
    // Scissor and depth mask would also limit later clears, so they are put back. Culling and
    // stencil test stay off and blending stays on.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

void GlCanvasPainter::Evict()
{
    for (auto it = _images.begin(); it != _images.end();)
    {
        if (_frame - it->second.LastUsed > EVICT_AFTER_FRAMES)
        {
            glDeleteTextures(1, &it->second.Id);
            // Erasing returns the next entry, so the loop advances only in the other branch. If
            // the image is drawn again, TextureOf uploads it anew.
            it = _images.erase(it);
        }
        else
            ++it;
    }
}
} // namespace engine::sdl
