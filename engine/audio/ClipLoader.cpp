/*
 * Loads a clip straight from a file on disk: the lower-cased extension picks the decoder, which
 * gets the file's bytes in memory and the path as the clip's name.
 */
#include "engine/audio/ClipLoader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine::audio
{
namespace
{
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ClipLoadError("Cannot open sound file '" + path.string() + "'");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ClipLoadError("Cannot read sound file '" + path.string() + "'");
    return bytes;
}
} // namespace

std::shared_ptr<const Clip> LoadClip(const std::filesystem::path& path)
{
    std::string ext = path.extension().string();
    // Lets .WAV and .Ogg match too; the parameter is unsigned because tolower is undefined for
    // negative char values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".wav") return DecodeWav(ReadFile(path), path.string());
    if (ext == ".ogg") return DecodeOgg(ReadFile(path), path.string());
    // Other extensions end here without the file being opened.
    throw ClipLoadError("Unsupported sound file type '" + path.string() + "' (expected .wav or .ogg)");
}
} // namespace engine::audio
