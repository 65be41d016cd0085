/*
 * Resamples one voice into a stereo mix. RenderVoice picks the loop for no output, mono or stereo,
 * stores the position that loop ends on, and tells the caller whether the voice goes on.
 */
#include "engine/audio/Voice.h"

#include <cmath>

namespace engine::audio
{
namespace
{
// CHANNELS 0 writes nothing: the position steps exactly as when the samples are mixed.
template <int CHANNELS>
double RenderFrames(const float* samples, std::size_t count, double position, float* out, std::size_t frames,
                    double step, float gain, bool loop)
{
    const double end = static_cast<double>(count);
    for (std::size_t f = 0; f < frames; ++f)
    {
        // Checked before any read, so the frame index stays below count. A large step can pass
        // several lengths at once, hence fmod: position 250 in a 100-frame clip continues at 50.
        if (position >= end)
        {
            if (!loop) return position;
            position = std::fmod(position, end);
        }
        if constexpr (CHANNELS == 0)
        {
            position += step;
            continue;
        }
        // Position 3.25 mixes frames 3 and 4, with a weight of 0.25 on frame 4.
        const std::size_t i = static_cast<std::size_t>(position);
        const float frac = static_cast<float>(position - static_cast<double>(i));
        // The last frame of a looping clip blends into the first; otherwise it holds.
        const std::size_t j = i + 1 < count ? i + 1 : (loop ? 0 : i);
        if constexpr (CHANNELS == 1)
        {
            const float a = samples[i];
            const float s = (a + (samples[j] - a) * frac) * gain;
            // Adds to what other voices have already written, so the buffer must hold valid
            // samples beforehand.
            out[2 * f] += s;
            out[2 * f + 1] += s;
        }
        else
        {
            const float l = samples[2 * i];
            const float r = samples[2 * i + 1];
            out[2 * f] += (l + (samples[2 * j] - l) * frac) * gain;
            out[2 * f + 1] += (r + (samples[2 * j + 1] - r) * frac) * gain;
        }
        position += step;
    }
    if (loop && position >= end) position = std::fmod(position, end);
    return position;
}
} // namespace

bool RenderVoice(Voice& voice, float* out, std::size_t frames, double step, float gain, bool loop)
{
    const Clip& clip = *voice.Sound;
    const std::size_t count = clip.FrameCount();
    // An empty clip ends at once even when looping; wrapping by a length of 0 would give NaN.
    if (count == 0) return false;
    const float* samples = clip.Samples().data();
    voice.Position = !out ? RenderFrames<0>(samples, count, voice.Position, out, frames, step, gain, loop)
                     : clip.Channels() == 1
                         ? RenderFrames<1>(samples, count, voice.Position, out, frames, step, gain, loop)
                         : RenderFrames<2>(samples, count, voice.Position, out, frames, step, gain, loop);
    return loop || voice.Position < static_cast<double>(count);
}
} // namespace engine::audio
