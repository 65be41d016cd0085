/*
 * Runs the registered sources to fill one stereo buffer and reports its peak. Mix and Skip walk
 * the same source list under the mutex, and differ in whether Render gets a buffer to write to.
 */
#include "engine/audio/Mixer.h"

#include "engine/audio/Source.h"

#include <algorithm>
#include <stdexcept>

namespace engine::audio
{
Mixer::Mixer(int outputRate) : _outputRate(outputRate)
{
    if (outputRate <= 0) throw std::invalid_argument("Mixer output rate must be positive");
}

void Mixer::SetMasterVolume(float volume)
{
    std::lock_guard lock(_mutex);
    _masterVolume = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::MasterVolume() const
{
    std::lock_guard lock(_mutex);
    return _masterVolume;
}

float Mixer::Mix(float* out, std::size_t frames)
{
    // Clears what the caller's buffer held, so with no sources the result is silence and a peak of
    // 0. No mixer state is touched, so the lock can wait.
    std::fill(out, out + 2 * frames, 0.0f);
    std::lock_guard lock(_mutex);
    for (Source* source : _sources)
        source->Render(out, frames, _outputRate, _masterVolume);
    float peak = 0;
    for (std::size_t i = 0; i < 2 * frames; ++i)
    {
        // A mixed sample of 1.4 is cut to 1, and the peak is taken after the cut, so it stays
        // within 0 to 1.
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
        peak = std::max(peak, std::abs(out[i]));
    }
    return peak;
}

void Mixer::Skip(std::size_t frames)
{
    std::lock_guard lock(_mutex);
    for (Source* source : _sources)
        source->Render(nullptr, frames, _outputRate, _masterVolume);
}

std::uint64_t Mixer::NewestSerial() const
{
    std::lock_guard lock(_mutex);
    return _nextSerial - 1;
}

std::vector<VoiceInfo> Mixer::ActiveVoices() const
{
    std::vector<VoiceInfo> voices;
    std::lock_guard lock(_mutex);
    for (const Source* source : _sources)
        source->AppendVoices(voices);
    return voices;
}
} // namespace engine::audio
