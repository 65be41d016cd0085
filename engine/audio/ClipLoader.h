#pragma once

#include "engine/audio/Clip.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace engine::audio
{
// A sound that could not be read or decoded; the message names the file.
class ClipLoadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Picks the decoder by extension (.wav or .ogg). The clip is named after the path.
std::shared_ptr<const Clip> LoadClip(const std::filesystem::path& path);

// WAV: PCM, 8 or 16 bits, mono or stereo, any rate.
std::shared_ptr<const Clip> DecodeWav(std::span<const std::uint8_t> bytes, const std::string& name);

// OGG Vorbis, mono or stereo.
std::shared_ptr<const Clip> DecodeOgg(std::span<const std::uint8_t> bytes, const std::string& name);
} // namespace engine::audio
