/*
 * Decodes the bytes of a RIFF/WAVE file into a Clip of float samples. DecodeWav walks the chunks
 * in file order, remembers the format once ReadFormat has checked it, and converts and returns the
 * first data chunk it meets. Other chunks are skipped, and input it cannot use raises a
 * ClipLoadError that names the file.
 */
#include "engine/audio/ClipLoader.h"

#include <cstring>
#include <vector>

namespace engine::audio
{
namespace
{
constexpr std::uint16_t WAVE_FORMAT_PCM = 1;

// Builds the value byte by byte, low byte first, so neither host byte order nor alignment matters:
// 0x44 0xAC reads as 0xAC44, which is 44100.
std::uint16_t ReadU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const std::uint8_t* p)
{
    // Each byte is widened before its shift, since a high byte shifted by 24 as an int could reach
    // the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct Format
{
    std::uint16_t Encoding = 0;
    std::uint16_t Channels = 0;
    std::uint32_t SampleRate = 0;
    std::uint16_t BitsPerSample = 0;
};

Format ReadFormat(std::span<const std::uint8_t> chunk, const std::string& name)
{
    // The last field read occupies bytes 14 and 15, so 16 bytes are the least that will do.
    if (chunk.size() < 16) throw ClipLoadError("WAV file '" + name + "' has a malformed format chunk");
    Format format;
    format.Encoding = ReadU16(chunk.data());
    format.Channels = ReadU16(chunk.data() + 2);
    format.SampleRate = ReadU32(chunk.data() + 4);
    format.BitsPerSample = ReadU16(chunk.data() + 14);

    if (format.Encoding != WAVE_FORMAT_PCM)
        throw ClipLoadError("WAV file '" + name + "' uses an unsupported encoding (format " +
                            std::to_string(format.Encoding) + "); only 8- and 16-bit PCM is supported");
    if (format.BitsPerSample != 8 && format.BitsPerSample != 16)
        throw ClipLoadError("WAV file '" + name + "' has " + std::to_string(format.BitsPerSample) +
                            "-bit samples; only 8- and 16-bit PCM is supported");
    if (format.Channels != 1 && format.Channels != 2)
        throw ClipLoadError("WAV file '" + name + "' has " + std::to_string(format.Channels) +
                            " channels; only mono and stereo are supported");
    // Playback divides by the clip's rate, as in Source::Time, so zero is refused here.
    if (format.SampleRate == 0) throw ClipLoadError("WAV file '" + name + "' has a sample rate of 0");
    return format;
}

std::vector<float> ConvertSamples(const Format& format, std::span<const std::uint8_t> data)
{
    const std::size_t bytesPerSample = format.BitsPerSample / 8;
    // A trailing partial frame is dropped rather than guessed at.
    const std::size_t frameBytes = bytesPerSample * format.Channels;
    // The division comes first to count whole frames: 10 bytes of 16-bit stereo hold 2 frames of 4
    // bytes, so 4 samples.
    const std::size_t count = data.size() / frameBytes * format.Channels;
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        // Both widths map to [-1, 1): 8-bit 0, 128 and 255 become -1, 0 and about 0.992, while
        // 16-bit -32768 becomes -1.
        if (bytesPerSample == 1)
            samples[i] = (static_cast<float>(data[i]) - 128.0f) / 128.0f; // 8-bit WAV is unsigned
        else
            samples[i] = static_cast<float>(static_cast<std::int16_t>(ReadU16(&data[2 * i]))) / 32768.0f;
    }
    return samples;
}
} // namespace

std::shared_ptr<const Clip> DecodeWav(std::span<const std::uint8_t> bytes, const std::string& name)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        throw ClipLoadError("WAV file '" + name + "' is not a RIFF/WAVE file");

    bool haveFormat = false;
    Format format;
    std::size_t offset = 12;
    while (offset + 8 <= bytes.size())
    {
        const std::uint8_t* header = bytes.data() + offset;
        const std::size_t size = ReadU32(header + 4);
        const std::size_t body = offset + 8;
        // Compared with the bytes left rather than by adding size to body, so a huge size cannot
        // wrap around; the loop condition keeps body within the file.
        if (size > bytes.size() - body)
            throw ClipLoadError("WAV file '" + name +
                                "' is truncated (a chunk runs past the end of the file)");
        const std::span<const std::uint8_t> chunk = bytes.subspan(body, size);

        if (std::memcmp(header, "fmt ", 4) == 0)
        {
            format = ReadFormat(chunk, name);
            haveFormat = true;
        }
        else if (std::memcmp(header, "data", 4) == 0)
        {
            if (!haveFormat)
                throw ClipLoadError("WAV file '" + name + "' has its data before its format chunk");
            std::vector<float> samples = ConvertSamples(format, chunk);
            return std::make_shared<Clip>(name, format.Channels, static_cast<int>(format.SampleRate),
                                          std::move(samples));
        }
        // Chunks are padded to an even size.
        offset = body + size + (size & 1);
    }
    // Reached when fewer than 8 bytes remain, too few for another chunk header.
    throw ClipLoadError("WAV file '" + name + "' has no " + (haveFormat ? "data" : "format") + " chunk");
}
} // namespace engine::audio
