#pragma once
// The shaders of the border fill, registered by name for the window backend.
//
// "Globkins/Border": colours a region by its owner. The palette texel is picked by index, never by
// filtering: uv2.x = i / n lies on the left edge of texel i, where rounding would pick texel i - 1, so
// the index is int(uv2.x * width + 0.5), computed per vertex and passed flat. The fade property is
// clamped to [0, 1] and mixes the land's "_BaseColor" with the owner's colour; "_FullLine" = 1 shows
// the owner's colour at full strength (picking a country). "_PlainLand" (0 to 1) keeps that share of the
// land colour outside picking, so the country lines carry the colours: the style without filled borders.
// "_Lit" = 0 drops the lighting.
// "Globkins/Invisible": draws nothing; the border objects stay pickable through their colliders.
#include <string>

namespace Tavrin::Gameplay::Planet
{
struct BorderShaders
{
    static constexpr const char* BORDER = "Globkins/Border";
    static constexpr const char* INVISIBLE = "Globkins/Invisible";
    // The float property both border materials fade by.
    static constexpr const char* FADE = "_Fade";
    // Idempotent.
    static void Register();
};
} // namespace Tavrin::Gameplay::Planet
