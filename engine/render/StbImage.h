#pragma once
// Decoding PNG files to RGBA8 pixels for Image and Texture (stb_image, its PNG reader only), with a
// bound on the size an image may claim: a few bytes can claim a huge image, and no image of the game
// comes near the bound.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::render
{
inline constexpr int MAX_IMAGE_SIDE = 16384;
inline constexpr std::int64_t MAX_IMAGE_PIXELS = std::int64_t(4096) * 4096;

struct DecodedImage
{
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels; // rows top to bottom
};

// False with the reason in error when the bytes are not an image or claim one beyond the bound.
bool DecodeRgba(std::span<const unsigned char> bytes, DecodedImage& out, std::string& error);
} // namespace engine::render
