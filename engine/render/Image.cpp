/*
 * Decodes images into RGBA8 pixels and shares asset images through a process-wide cache. LoadFile
 * and LoadAsset both read bytes and hand them to Decode, which throws when decoding fails.
 */
#include "engine/render/Image.h"

#include "engine/Assets.h"
#include "engine/render/StbImage.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>

namespace engine::render
{
std::uint64_t Image::UniqueId::Next()
{
    // Atomic so that images made on several threads still get distinct ids; counting from 1 leaves
    // 0 unused.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

Image::Image(int width, int height, std::uint32_t rgba)
    : _width(width), _height(height), _pixels(static_cast<std::size_t>(width) * height * 4)
{
    // Shifts give the same byte order on any machine: 0xFF8000CC becomes 255, 128, 0, 204.
    const std::uint8_t c[4] = {std::uint8_t(rgba >> 24), std::uint8_t(rgba >> 16), std::uint8_t(rgba >> 8),
                               std::uint8_t(rgba)};
    for (std::size_t i = 0; i < _pixels.size(); ++i)
        _pixels[i] = c[i % 4];
}

Image Image::Decode(std::span<const unsigned char> bytes, const std::string& what)
{
    DecodedImage decoded;
    std::string error;
    if (!DecodeRgba(bytes, decoded, error))
        throw std::runtime_error("Cannot decode the image " + what + ": " + error);
    Image image;
    image._width = decoded.Width;
    image._height = decoded.Height;
    image._pixels = std::move(decoded.Pixels);
    return image;
}

Image Image::LoadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot open the image " + path);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(bytes, path);
}

std::shared_ptr<const Image> Image::LoadAsset(Assets& assets, const std::string& path)
{
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<const Image>> cache;
    const std::string key = (assets.Root() / path).string();
    // Held through decoding, so threads asking for one path together decode it once.
    std::lock_guard lock(mutex);
    // Weak entries don't keep images alive. A new or expired entry yields null here, and if
    // decoding then throws, the next call tries again.
    if (auto live = cache[key].lock()) return live;
    auto image = std::make_shared<const Image>(Decode(assets.ReadBytes(path), path));
    cache[key] = image;
    return image;
}
} // namespace engine::render
