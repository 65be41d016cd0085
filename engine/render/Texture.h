#pragma once
// An RGBA8 image on the CPU, readable and writable; backends upload it again when Revision changes.
// Rows run top to bottom as in image files, and row 0 is v = 0 as glTF texture coordinates expect.
#include "engine/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::render
{
enum class FilterMode
{
    Point,
    Bilinear,
};

enum class WrapMode
{
    Clamp,
    Repeat,
};

class Texture
{
public:
    Texture() = default;
    Texture(int width, int height, Color fill = Color::Clear());

    // Throws AssetError naming the file when it is missing or not a readable image.
    static Texture LoadPng(const std::string& file);
    static Texture DecodePng(const std::vector<unsigned char>& bytes, const std::string& name);
    std::vector<unsigned char> EncodePng() const;
    // Writes atomically-enough for screenshots: a temporary file, then a rename. False on failure.
    bool SavePng(const std::string& file) const;

    int Width() const { return _width; }
    int Height() const { return _height; }
    std::string Name;
    FilterMode Filter = FilterMode::Bilinear;
    WrapMode Wrap = WrapMode::Clamp;
    bool Mipmaps = false;

    // Pixel coordinates with y down from the top row; out of range reads clear and writes nothing.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    std::vector<std::uint8_t>& MutablePixels()
    {
        MarkChanged();
        return _pixels;
    }
    void Resize(int width, int height, Color fill = Color::Clear());
    // For pixels read back from a GPU, which come bottom row first.
    void FlipVertically();

    void MarkChanged() { ++_revision; }
    std::uint64_t Revision() const { return _revision; }
    std::uint64_t Id() const { return _id; }

private:
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
    std::uint64_t _revision = 0;
    std::uint64_t _id = NextId();
    static std::uint64_t NextId();
};
} // namespace engine::render
