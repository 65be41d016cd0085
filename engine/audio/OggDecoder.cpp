/*
 * Decodes a whole Ogg Vorbis file from memory into one float clip using stb_vorbis. The decoder is
 * opened, its channel count checked, and samples pulled in chunks until none are left; only then
 * is the error state examined, so damaged or truncated data throws instead of giving a partial
 * clip.
 */
#include "engine/audio/ClipLoader.h"

#include <climits>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine::audio
{
std::shared_ptr<const Clip> DecodeOgg(std::span<const std::uint8_t> bytes, const std::string& name)
{
    // stb_vorbis takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        throw ClipLoadError("OGG file '" + name + "' is too large");
    int error = 0;
    stb_vorbis* vorbis =
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
    if (vorbis == nullptr)
        throw ClipLoadError("OGG file '" + name + "' is not valid Ogg Vorbis (decoder error " +
                            std::to_string(error) + ")");

    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    if (info.channels != 1 && info.channels != 2)
    {
        // The handle is a plain pointer that nothing else frees, so it is closed before throwing.
        stb_vorbis_close(vorbis);
        throw ClipLoadError("OGG file '" + name + "' has " + std::to_string(info.channels) +
                            " channels; only mono and stereo are supported");
    }

    std::vector<float> samples;
    std::vector<float> chunk(4096 * static_cast<std::size_t>(info.channels));
    for (;;)
    {
        // The last argument counts floats, but the result counts frames per channel: a full stereo
        // chunk is 8192 floats and returns 4096, hence the multiplication when appending.
        const int frames = stb_vorbis_get_samples_float_interleaved(vorbis, info.channels, chunk.data(),
                                                                    static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + frames * info.channels);
    }
    // Must be read before the close, which frees the decoder. Zero frames alone cannot tell a
    // normal end from a failure.
    error = stb_vorbis_get_error(vorbis);
    stb_vorbis_close(vorbis);
    if (error == VORBIS_unexpected_eof) throw ClipLoadError("OGG file '" + name + "' is truncated");
    if (error != VORBIS__no_error && error != VORBIS_need_more_data)
        throw ClipLoadError("OGG file '" + name + "' is damaged (decoder error " + std::to_string(error) +
                            ")");
    if (samples.empty()) throw ClipLoadError("OGG file '" + name + "' contains no audio");

    return std::make_shared<Clip>(name, info.channels, static_cast<int>(info.sample_rate),
                                  std::move(samples));
}
} // namespace engine::audio
