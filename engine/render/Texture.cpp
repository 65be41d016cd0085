/*
 * Keeps an RGBA8 pixel buffer in memory, converts it to and from PNG and hands out single pixels
 * as float colours. Loading reads a file's bytes and passes them to the decoder; saving encodes to
 * bytes first and touches the disk only if that gave something. Resizing, flipping and setting a
 * pixel each raise the revision, which is how a holder of an older upload can tell that it is
 * stale.
 */
#include "engine/render/Texture.h"

#include "engine/Assets.h"
#include "engine/render/StbImage.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stb/stb_image_write.h>

namespace engine::render
{
namespace
{
// Clamps first, because a value outside 0 to 1 would not fit the byte. Rounding to nearest turns
// 0.5 into 127.5 and then 128, and lets a colour read by GetPixel be written back unchanged.
std::uint8_t ToByte(float v)
{
    return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

std::uint64_t Texture::NextId()
{
    // Atomic, so textures created on different threads still get different ids.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

Texture::Texture(int width, int height, Color fill)
{
    Resize(width, height, fill);
}

void Texture::Resize(int width, int height, Color fill)
{
    _width = std::max(0, width);
    _height = std::max(0, height);
    _pixels.resize(std::size_t(_width) * std::size_t(_height) * 4);
    const std::uint8_t c[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    // Refills the whole buffer, so earlier pixels do not survive a resize; i % 4 picks the
    // channel.
    for (std::size_t i = 0; i < _pixels.size(); ++i)
        _pixels[i] = c[i % 4];
    MarkChanged();
}

void Texture::FlipVertically()
{
    const std::size_t row = std::size_t(_width) * 4;
    // Stops at half the height: of 5 rows, 0 swaps with 4 and 1 with 3, while row 2 stays in
    // place.
    for (int y = 0; y < _height / 2; ++y)
        std::swap_ranges(_pixels.begin() + std::ptrdiff_t(std::size_t(y) * row),
                         _pixels.begin() + std::ptrdiff_t(std::size_t(y + 1) * row),
                         _pixels.begin() + std::ptrdiff_t(std::size_t(_height - 1 - y) * row));
    MarkChanged();
}

Texture Texture::DecodePng(const std::vector<unsigned char>& bytes, const std::string& name)
{
    DecodedImage decoded;
    std::string error;
    if (!DecodeRgba(bytes, decoded, error))
        throw AssetError("Texture " + name + " is not a readable image: " + error);
    Texture t;
    t.Name = name;
    t._width = decoded.Width;
    t._height = decoded.Height;
    t._pixels = std::move(decoded.Pixels);
    return t;
}

Texture Texture::LoadPng(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError("Texture " + file + " not found");
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodePng(bytes, file);
}

std::vector<unsigned char> Texture::EncodePng() const
{
    std::vector<unsigned char> out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size)
        {
            auto* o = static_cast<std::vector<unsigned char>*>(context);
            // Appends, so the encoder is free to deliver its output in several pieces.
            o->insert(o->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
        },
        &out, _width, _height, 4, _pixels.data(), _width * 4);
    return out;
}

bool Texture::SavePng(const std::string& file) const
{
    if (_width <= 0 || _height <= 0) return false;
    const auto bytes = EncodePng();
    if (bytes.empty()) return false;
    std::error_code ec;
    const std::filesystem::path path(file);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    const std::string temp = file + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size())))
            return false;
    }
    // The inner scope has closed the stream, so the file is flushed before it is renamed. The
    // rename also resets ec, so an error from creating the directories does not decide the result.
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

Color Texture::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
    // Four bytes per pixel, row by row: in an image 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4
    // = 36.
    const std::uint8_t* p = &_pixels[(std::size_t(y) * std::size_t(_width) + std::size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, const Color& c)
{
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    std::uint8_t* p = &_pixels[(std::size_t(y) * std::size_t(_width) + std::size_t(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    MarkChanged();
}

} // namespace engine::render
