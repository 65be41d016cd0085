// The one place the image reader and writer are compiled; every other user includes the headers only.
#include "engine/render/StbImage.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

// PNG only: every image of the game is one, and stb's other readers are where fuzzing finds faults
// (a JPEG Huffman table read past its end, a TGA cut short left as old heap memory).
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine::render
{
namespace
{
// The big-endian length at the head of the chunk that starts at `at`.
std::size_t ChunkLength(std::span<const unsigned char> bytes, std::size_t at)
{
    return std::size_t(bytes[at]) << 24 | std::size_t(bytes[at + 1]) << 16 | std::size_t(bytes[at + 2]) << 8 |
           std::size_t(bytes[at + 3]);
}

// Every chunk of a PNG lies within the file. stb grows its buffer to a chunk's stated length before
// reading it, so a few bytes naming a 2 GB chunk would allocate 2 GB.
bool ChunksFit(std::span<const unsigned char> bytes)
{
    std::size_t at = 8; // the signature
    // A head (length and type) is all stb needs to size its buffer, so the last chunk counts even
    // when the file ends before its checksum.
    while (at + 8 <= bytes.size())
    {
        const std::size_t length = ChunkLength(bytes, at);
        if (length > bytes.size() - at - 8) return false;
        if (std::memcmp(&bytes[at + 4], "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return true; // a file cut short inside a chunk head: stb refuses it
}

// stb keeps a palette image's palette on the stack and sets only the entries the file lists, so a
// pixel whose index runs past a short palette took whatever the stack held, different on every
// run. A copy whose palettes are padded to 256 black entries reads those pixels as opaque black,
// as other readers do. stb skips checksums, so the padded chunk keeps its old one.
std::vector<unsigned char> PaletteFilled(std::span<const unsigned char> bytes)
{
    constexpr std::size_t FULL = 256 * 3;
    if (bytes.size() < 26 || bytes[25] != 3) return {}; // the header's colour type: 3 is a palette
    std::vector<unsigned char> out(bytes.begin(), bytes.begin() + 8);
    std::size_t at = 8;
    bool padded = false;
    while (at + 8 <= bytes.size())
    {
        const std::size_t length = ChunkLength(bytes, at);
        const std::size_t end = std::min(bytes.size(), at + 12 + length);
        if (std::memcmp(&bytes[at + 4], "PLTE", 4) == 0 && length < FULL && length % 3 == 0 &&
            at + 12 + length <= bytes.size())
        {
            const unsigned char head[4] = {0, 0, FULL >> 8, FULL & 0xff};
            out.insert(out.end(), head, head + 4);
            out.insert(out.end(), bytes.begin() + at + 4, bytes.begin() + at + 8 + length);
            out.resize(out.size() + FULL - length, 0);
            out.insert(out.end(), bytes.begin() + at + 8 + length, bytes.begin() + end);
            padded = true;
        }
        else
            out.insert(out.end(), bytes.begin() + at, bytes.begin() + end);
        at = end;
    }
    out.insert(out.end(), bytes.begin() + std::min(at, bytes.size()), bytes.end());
    if (!padded) return {};
    return out;
}
} // namespace

bool DecodeRgba(std::span<const unsigned char> bytes, DecodedImage& out, std::string& error)
{
    if (bytes.size() > std::size_t(std::numeric_limits<int>::max()))
    {
        error = "the file is too large";
        return false;
    }
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels))
    {
        error = stbi_failure_reason();
        return false;
    }
    if (!ChunksFit(bytes))
    {
        error = "a chunk runs past the end of the file";
        return false;
    }
    if (w > MAX_IMAGE_SIDE || h > MAX_IMAGE_SIDE || std::int64_t(w) * h > MAX_IMAGE_PIXELS)
    {
        error = "the image claims " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than " +
                std::to_string(MAX_IMAGE_PIXELS) + " or " + std::to_string(MAX_IMAGE_SIDE) + " a side";
        return false;
    }
    const std::vector<unsigned char> filled = PaletteFilled(bytes);
    const std::span<const unsigned char> read =
        filled.empty() ? bytes : std::span<const unsigned char>(filled);
    if (read.size() > std::size_t(std::numeric_limits<int>::max()))
    {
        error = "the file is too large";
        return false;
    }
    unsigned char* data =
        stbi_load_from_memory(read.data(), static_cast<int>(read.size()), &w, &h, &channels, STBI_rgb_alpha);
    if (!data)
    {
        error = stbi_failure_reason();
        return false;
    }
    out.Width = w;
    out.Height = h;
    out.Pixels.assign(data, data + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(data);
    return true;
}
} // namespace engine::render
