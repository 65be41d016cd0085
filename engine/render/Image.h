#pragma once
// A CPU image: RGBA8 pixels, rows top to bottom. Sprites and textures are made from these; the window
// backend uploads them and bumps nothing here, so an image is treated as immutable once shared.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine
{
class Assets;
}

namespace engine::render
{
class Image
{
public:
    Image() = default;
    // Filled with one colour (0xRRGGBBAA).
    Image(int width, int height, std::uint32_t rgba = 0xffffffffu);

    // A PNG from memory (no other format); throws naming `what` when it cannot decode.
    static Image Decode(std::span<const unsigned char> bytes, const std::string& what);
    static Image LoadFile(const std::string& path);
    // A texture asset by path ("Sprites/Ui"), cached for as long as someone holds it.
    static std::shared_ptr<const Image> LoadAsset(Assets& assets, const std::string& path);

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    std::uint8_t* Pixel(int x, int y)
    {
        return _pixels.data() + (static_cast<std::size_t>(y) * _width + x) * 4;
    }
    const std::uint8_t* Pixel(int x, int y) const
    {
        return _pixels.data() + (static_cast<std::size_t>(y) * _width + x) * 4;
    }
    // Unique per image of the process (a copy gets its own), so the window backend can cache uploads
    // without mistaking a new image at a freed address for an old one.
    std::uint64_t Id() const { return _id.Value; }

private:
    struct UniqueId
    {
        UniqueId() : Value(Next()) {}
        UniqueId(const UniqueId&) : Value(Next()) {}
        UniqueId& operator=(const UniqueId&)
        {
            Value = Next();
            return *this;
        }
        static std::uint64_t Next();
        std::uint64_t Value;
    };

    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _pixels;
    UniqueId _id;
};
} // namespace engine::render
