#pragma once

#include "engine/audio/Clip.h"

#include <cstdint>
#include <memory>

namespace engine::audio
{
// One clip being played: the source's main clip or one of its one-shots.
struct Voice
{
    std::shared_ptr<const Clip> Sound;
    double Position = 0; // in clip frames; fractional because pitch resamples
    float Gain = 1;      // the one-shot's own volume
    std::uint64_t Serial = 0;
};

// Adds `frames` frames of the voice, scaled by `gain`, into interleaved stereo `out`, stepping
// `step` clip frames per output frame with linear interpolation. Returns false once a voice that
// does not loop has run past its end. With a null `out` the voice only moves on, to the same position.
bool RenderVoice(Voice& voice, float* out, std::size_t frames, double step, float gain, bool loop);
} // namespace engine::audio
