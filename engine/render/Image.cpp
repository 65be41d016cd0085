#include "engine/render/Image.h"

#include "engine/Assets.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine::render
{
std::uint64_t Image::UniqueId::Next()
{
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

Image::Image(int width, int height, std::uint32_t rgba)
    : _width(width), _height(height), _pixels(static_cast<std::size_t>(width) * height * 4)
{
    const std::uint8_t c[4] = {std::uint8_t(rgba >> 24), std::uint8_t(rgba >> 16), std::uint8_t(rgba >> 8),
                               std::uint8_t(rgba)};
    for (std::size_t i = 0; i < _pixels.size(); ++i)
        _pixels[i] = c[i % 4];
}

Image Image::Decode(std::span<const unsigned char> bytes, const std::string& what)
{
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h,
                                                &channels, STBI_rgb_alpha);
    if (!data) throw std::runtime_error("Cannot decode the image " + what + ": " + stbi_failure_reason());
    Image image;
    image._width = w;
    image._height = h;
    image._pixels.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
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
    std::lock_guard lock(mutex);
    if (auto live = cache[key].lock()) return live;
    auto image = std::make_shared<const Image>(Decode(assets.ReadBytes(path), path));
    cache[key] = image;
    return image;
}
} // namespace engine::render
