#pragma once

// The game's own fonts, as committed under the assets (tools/fonts).
namespace engine::tests
{
inline constexpr const char* COMFORTAA = GLOBKINS_ASSETS_DIR "/Fonts/Comfortaa-Regular.ttf";
inline constexpr const char* COMFORTAA_BOLD = GLOBKINS_ASSETS_DIR "/Fonts/Comfortaa-Bold.ttf";
inline constexpr const char* DEJAVU_SANS = GLOBKINS_ASSETS_DIR "/Fonts/DejaVuSans.ttf";
} // namespace engine::tests
