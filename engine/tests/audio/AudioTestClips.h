#pragma once

#include "engine/audio/Clip.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::audio::testing
{
constexpr int RATE = 48000;

inline std::shared_ptr<const Clip> MakeClip(std::vector<float> samples, int channels = 1, int rate = RATE,
                                            std::string name = "clip")
{
    return std::make_shared<Clip>(std::move(name), channels, rate, std::move(samples));
}

// A mono clip holding one level, so sums and gains read straight off the output.
inline std::shared_ptr<const Clip> Level(float value, std::size_t frames, int rate = RATE,
                                         std::string name = "level")
{
    return MakeClip(std::vector<float>(frames, value), 1, rate, std::move(name));
}

// A mono clip whose sample equals its time in seconds, so the output tells where playback is.
inline std::shared_ptr<const Clip> Ramp(std::size_t frames, int rate = RATE)
{
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] = static_cast<float>(i) / static_cast<float>(rate);
    return MakeClip(std::move(samples), 1, rate, "ramp");
}
} // namespace engine::audio::testing
