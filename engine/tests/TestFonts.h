#pragma once

// Fonts the game ships with on Debian (fonts-comfortaa, fonts-dejavu-core).
namespace engine::tests
{
inline constexpr const char* COMFORTAA = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf";
inline constexpr const char* COMFORTAA_BOLD = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
inline constexpr const char* DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
} // namespace engine::tests
