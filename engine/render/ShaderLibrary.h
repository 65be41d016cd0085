#pragma once
// Shaders by name, as GLSL 3.30 sources the window backend compiles on first use. The built-in ones are
// always there; views register their own (a border shader reading a palette texture, say).
//
// Vertex inputs: 0 position, 1 normal, 2 uv, 3 uv2, 4 colour. Uniforms the backend sets: u_Model, u_View,
// u_Projection, u_NormalMatrix (mat3), u_LightDirection (towards the light), u_LightColor, u_Ambient, u_Time,
// u_ViewportSize (pixels of the target); and every material property under its own name ("_Color",
// "_MainTex", ...). A material float "_ZTest" (a DepthTest value) overrides the shader's depth test.
#include "engine/render/Material.h"

#include <string>
#include <vector>

namespace engine::render
{
enum class BlendMode
{
    Opaque,
    Alpha,
    Additive,
};

enum class CullMode
{
    Back,
    Front,
    Off,
};

enum class DepthTest
{
    LessEqual,
    Always,
    Greater, // hidden parts only
    Equal,
};

struct ShaderSource
{
    std::string Name;
    std::string Vertex;
    std::string Fragment;
    int Queue = Material::QUEUE_GEOMETRY;
    BlendMode Blend = BlendMode::Opaque;
    CullMode Cull = CullMode::Back;
    DepthTest Depth = DepthTest::LessEqual;
    bool DepthWrite = true;
    bool ColorWrite = true;
    // Stencil: write 1 where drawn, or draw only where it is not 1 and then mark it (outline silhouettes).
    bool StencilWrite = false;
    bool StencilOutside = false;
    // Draws the mesh's outline shell (Mesh::OutlineShell) in place of the mesh.
    bool OutlineShell = false;
};

class ShaderLibrary
{
public:
    // Replaces a shader of the same name; bumps Revision so backends recompile it.
    static void Register(ShaderSource source);
    static const ShaderSource* Find(const std::string& name);
    static std::vector<std::string> Names();
    static std::uint64_t Revision();
};
} // namespace engine::render
