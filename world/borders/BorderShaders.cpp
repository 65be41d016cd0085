/*
 * Holds the GLSL sources of two shaders and hands them to the shader library. In the first, the
 * vertex stage works out a palette index and the fragment stage mixes that texel with the land
 * colour, then applies the light. The second needs only a position, and its write switches keep it
 * out of the picture.
 */
#include "world/borders/BorderShaders.h"

#include "engine/render/ShaderLibrary.h"

namespace Tavrin::Gameplay::Planet
{
namespace
{
// Country 3 of 8 has uv2.x = 0.375; times a palette width of 8, plus 0.5, that is 3.5, cut to 3.
// The half also absorbs rounding: 2.9999 still ends as 3. This works only if the palette is as
// wide as the country count used for uv2.
const char* BORDER_VERTEX = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 3) in vec2 a_Uv2;
uniform mat4 u_Model;
uniform mat4 u_View;
uniform mat4 u_Projection;
uniform mat3 u_NormalMatrix;
uniform sampler2D _CountryColor;
out vec3 v_Normal;
flat out int v_Index;
void main() {
    v_Normal = normalize(u_NormalMatrix * a_Normal);
    v_Index = int(a_Uv2.x * float(textureSize(_CountryColor, 0).x) + 0.5);
    // Vector products from the right: no matrix products per vertex.
    gl_Position = u_Projection * (u_View * (u_Model * vec4(a_Position, 1.0)));
}
)";

// With _Fade 0.8 and _PlainLand 0.25 the mix is 0.8 * 0.75 = 0.6, so 60% of the owner's colour;
// _FullLine above 0.5 overrides both. The index is clamped because texelFetch outside the texture
// is undefined.
const char* BORDER_FRAGMENT = R"(#version 330 core
in vec3 v_Normal;
flat in int v_Index;
uniform sampler2D _CountryColor;
uniform vec4 _BaseColor;
uniform float _Fade;
uniform float _FullLine;
uniform float _Lit;
uniform float _PlainLand;
uniform vec3 u_LightDirection;
uniform vec4 u_LightColor;
uniform vec4 u_Ambient;
out vec4 o_Color;
void main() {
    int width = textureSize(_CountryColor, 0).x;
    vec4 owner = texelFetch(_CountryColor, ivec2(clamp(v_Index, 0, width - 1), 0), 0);
    float fade = _FullLine > 0.5 ? 1.0 : clamp(_Fade, 0.0, 1.0) * (1.0 - clamp(_PlainLand, 0.0, 1.0));
    vec3 albedo = mix(_BaseColor.rgb, owner.rgb, fade);
    float diffuse = max(dot(normalize(v_Normal), u_LightDirection), 0.0);
    vec3 lit = albedo * (u_Ambient.rgb + u_LightColor.rgb * diffuse);
    o_Color = vec4(mix(albedo, lit, clamp(_Lit, 0.0, 1.0)), 1.0);
}
)";

const char* INVISIBLE_VERTEX = R"(#version 330 core
layout(location = 0) in vec3 a_Position;
uniform mat4 u_Model;
uniform mat4 u_View;
uniform mat4 u_Projection;
void main() { gl_Position = u_Projection * (u_View * (u_Model * vec4(a_Position, 1.0))); }
)";

const char* INVISIBLE_FRAGMENT = R"(#version 330 core
out vec4 o_Color;
void main() { o_Color = vec4(0.0); }
)";
} // namespace

void BorderShaders::Register()
{
    using namespace engine::render;
    // Both names must be present to skip the work; if either is missing, both are registered
    // again.
    if (ShaderLibrary::Find(BORDER) && ShaderLibrary::Find(INVISIBLE)) return;
    ShaderLibrary::Register({BORDER, BORDER_VERTEX, BORDER_FRAGMENT});
    ShaderSource invisible{INVISIBLE, INVISIBLE_VERTEX, INVISIBLE_FRAGMENT};
    // The fragment shader still outputs a value, so these switches matter: with colour writes on,
    // its zeros could reach the image, and with depth writes on, the unseen surface could hide
    // what lies behind it.
    invisible.ColorWrite = false;
    invisible.DepthWrite = false;
    ShaderLibrary::Register(invisible);
}
} // namespace Tavrin::Gameplay::Planet
