#include "engine/render/ShaderLibrary.h"

#include <map>
#include <mutex>

namespace engine::render
{
namespace
{
const char* MESH_VERTEX = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Uv;
layout(location = 4) in vec4 a_Color;
uniform mat4 u_Model;
uniform mat4 u_View;
uniform mat4 u_Projection;
uniform mat3 u_NormalMatrix;
out vec3 v_Normal;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    v_Normal = normalize(u_NormalMatrix * a_Normal);
    v_Uv = a_Uv;
    v_Color = a_Color;
    gl_Position = u_Projection * (u_View * (u_Model * vec4(a_Position, 1.0)));
}
)";

// Lit per vertex: software rasterisers pay per pixel, and the globe's meshes are dense enough that the
// light reads the same.
const char* LIT_VERTEX = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Uv;
layout(location = 4) in vec4 a_Color;
uniform mat4 u_Model;
uniform mat4 u_View;
uniform mat4 u_Projection;
uniform mat3 u_NormalMatrix;
uniform vec3 u_LightDirection;
uniform vec4 u_LightColor;
uniform vec4 u_Ambient;
out vec2 v_Uv;
out vec4 v_Color;
out vec3 v_Light;
void main() {
    float diffuse = max(dot(normalize(u_NormalMatrix * a_Normal), u_LightDirection), 0.0);
    v_Light = u_Ambient.rgb + u_LightColor.rgb * diffuse;
    v_Uv = a_Uv;
    v_Color = a_Color;
    gl_Position = u_Projection * (u_View * (u_Model * vec4(a_Position, 1.0)));
}
)";

const char* LIT_FRAGMENT = R"(#version 330 core
in vec2 v_Uv;
in vec4 v_Color;
in vec3 v_Light;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() {
    vec4 albedo = texture(_MainTex, v_Uv) * _Color * v_Color;
    o_Color = vec4(albedo.rgb * v_Light, albedo.a);
}
)";

const char* UNLIT_FRAGMENT = R"(#version 330 core
in vec2 v_Uv;
in vec4 v_Color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_Uv) * _Color * v_Color; }
)";

// Glyph coverage lives in the red channel of the font atlas.
const char* TEXT_FRAGMENT = R"(#version 330 core
in vec2 v_Uv;
in vec4 v_Color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 o_Color;
void main() { o_Color = vec4(v_Color.rgb * _Color.rgb, v_Color.a * _Color.a * texture(_MainTex, v_Uv).r); }
)";

// Lines are expanded here so the width multiplier costs no rebuild: the normal slot carries the line's
// direction at the vertex, uv.x the side (-1 or 1), uv.y the width at the vertex. A line thinner than a
// pixel is drawn one pixel wide and fainter, and every line gets a soft edge half a pixel out: thin lines
// would otherwise break up into specks. The ribbon faces the camera, so at a slant half of it would sink
// into the surface it lies on: it is pulled towards the eye by its width, which leaves it where it shows.
const char* LINE_VERTEX = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Direction;
layout(location = 2) in vec2 a_SideWidth;
layout(location = 4) in vec4 a_Color;
uniform mat4 u_Model;
uniform mat4 u_View;
uniform mat4 u_Projection;
uniform vec2 u_ViewportSize;
uniform float _WidthMultiplier;
out vec2 v_Uv;
out vec4 v_Color;
out float v_Side;
out float v_HalfPixels;
void main() {
    vec4 p = u_View * (u_Model * vec4(a_Position, 1.0));
    vec3 d = mat3(u_View) * (mat3(u_Model) * a_Direction);
    vec2 side = length(d.xy) > 1e-6 ? normalize(vec2(-d.y, d.x)) : vec2(0.0, 1.0);
    float halfWidth = 0.5 * a_SideWidth.y * _WidthMultiplier * length(a_Direction);
    vec4 centre = u_Projection * p;
    float pixel = 2.0 * max(centre.w, 1e-6) / (abs(u_Projection[1][1]) * max(u_ViewportSize.y, 1.0));
    float halfPixels = halfWidth / pixel;
    float drawn = max(halfPixels, 0.5) + 0.5;
    p.xy += side * a_SideWidth.x * drawn * pixel;
    float eye = length(p.xyz);
    if (eye > 1e-6) p.xyz *= max(1.0 - 2.0 * drawn * pixel / eye, 0.5);
    v_Uv = vec2(0.5 + 0.5 * a_SideWidth.x, 0.0);
    v_Color = a_Color * vec4(1.0, 1.0, 1.0, clamp(halfPixels * 2.0, 0.0, 1.0));
    v_Side = a_SideWidth.x;
    v_HalfPixels = drawn;
    gl_Position = u_Projection * p;
}
)";

const char* LINE_FRAGMENT = R"(#version 330 core
in vec2 v_Uv;
in vec4 v_Color;
in float v_Side;
in float v_HalfPixels;
uniform vec4 _Color;
out vec4 o_Color;
void main() {
    float edge = clamp(v_HalfPixels * (1.0 - abs(v_Side)), 0.0, 1.0);
    vec4 c = v_Color * _Color;
    o_Color = vec4(c.rgb, c.a * edge);
}
)";

// Widens the outline shell by the outline width (world units): its normals say which way and how far each
// vertex moves, zero for those that stay.
const char* OUTLINE_VERTEX = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
uniform mat4 u_Model;
uniform mat4 u_View;
uniform mat4 u_Projection;
uniform float _OutlineWidth;
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    vec3 d = mat3(u_Model) * a_Normal;
    if (dot(d, d) > 1e-20) world.xyz += normalize(d) * length(a_Normal) * _OutlineWidth;
    gl_Position = u_Projection * (u_View * world);
}
)";

const char* OUTLINE_FRAGMENT = R"(#version 330 core
uniform vec4 _OutlineColor;
out vec4 o_Color;
void main() { o_Color = _OutlineColor; }
)";

struct Library
{
    std::mutex Mutex;
    std::map<std::string, ShaderSource> Shaders;
    std::uint64_t Revision = 1;

    Library()
    {
        auto add = [this](ShaderSource s) { Shaders[s.Name] = std::move(s); };
        add({"Standard", LIT_VERTEX, LIT_FRAGMENT});
        add({"Unlit", MESH_VERTEX, UNLIT_FRAGMENT});
        ShaderSource transparent{"Transparent", MESH_VERTEX, UNLIT_FRAGMENT, Material::QUEUE_TRANSPARENT,
                                 BlendMode::Alpha};
        transparent.DepthWrite = false;
        add(transparent);
        ShaderSource sprite = transparent;
        sprite.Name = "Sprite";
        sprite.Cull = CullMode::Off;
        add(sprite);
        ShaderSource particle = sprite;
        particle.Name = "Particle";
        add(particle);
        ShaderSource additive = sprite;
        additive.Name = "ParticleAdditive";
        additive.Blend = BlendMode::Additive;
        add(additive);
        ShaderSource text = sprite;
        text.Name = "Text";
        text.Fragment = TEXT_FRAGMENT;
        add(text);
        ShaderSource line = sprite;
        line.Name = "Line";
        line.Vertex = LINE_VERTEX;
        line.Fragment = LINE_FRAGMENT;
        add(line);
        // Marks the object's own pixels in the stencil so the fill only draws the rim around them. It goes
        // last of the opaque queues, before any fill (whose queue its owner may move into the transparent
        // range), and after the object itself has drawn, for the depth test.
        ShaderSource mask{"OutlineMask", OUTLINE_VERTEX, OUTLINE_FRAGMENT, Material::QUEUE_TRANSPARENT - 1};
        mask.DepthWrite = false;
        mask.ColorWrite = false;
        mask.StencilWrite = true;
        mask.OutlineShell = true;
        add(mask);
        ShaderSource fill{"OutlineFill", OUTLINE_VERTEX, OUTLINE_FRAGMENT, Material::QUEUE_TRANSPARENT + 110,
                          BlendMode::Alpha};
        fill.DepthWrite = false;
        fill.StencilOutside = true;
        fill.OutlineShell = true;
        add(fill);
    }
};

Library& Get()
{
    static Library library;
    return library;
}
} // namespace

void ShaderLibrary::Register(ShaderSource source)
{
    Library& lib = Get();
    std::lock_guard lock(lib.Mutex);
    lib.Shaders[source.Name] = std::move(source);
    lib.Revision++;
}

const ShaderSource* ShaderLibrary::Find(const std::string& name)
{
    Library& lib = Get();
    std::lock_guard lock(lib.Mutex);
    auto it = lib.Shaders.find(name);
    // Entries are never erased, so the pointer stays valid (a re-register replaces the value in place).
    return it == lib.Shaders.end() ? nullptr : &it->second;
}

std::vector<std::string> ShaderLibrary::Names()
{
    Library& lib = Get();
    std::lock_guard lock(lib.Mutex);
    std::vector<std::string> out;
    for (auto& [k, v] : lib.Shaders)
        out.push_back(k);
    return out;
}

std::uint64_t ShaderLibrary::Revision()
{
    Library& lib = Get();
    std::lock_guard lock(lib.Mutex);
    return lib.Revision;
}
} // namespace engine::render
