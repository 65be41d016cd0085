#include "engine/audio/HeadlessAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace engine::audio
{
HeadlessAudioDevice::HeadlessAudioDevice(int outputRate) : _mixer(outputRate) {}

void HeadlessAudioDevice::Advance(double seconds)
{
    _lastPeak = 0;
    if (!_started || seconds <= 0) return;
    _pendingFrames += seconds * OutputRate();
    const double whole = std::floor(_pendingFrames);
    _pendingFrames -= whole;
    const auto frames = static_cast<std::size_t>(whole);

    // Voices are looked at before mixing so that a clip shorter than the frame is still seen.
    RecordNewVoices();
    _framesPlayed += frames;
    if (!MeasurePeaks)
    {
        _mixer.Skip(frames);
        return;
    }
    _buffer.resize(2 * frames);
    _lastPeak = _mixer.Mix(_buffer.data(), frames);
    _peak = std::max(_peak, _lastPeak);
}

void HeadlessAudioDevice::RecordNewVoices()
{
    // Listing the voices copies their names: only worth it when one started since the last look.
    if (_mixer.NewestSerial() <= _lastSerial) return;
    std::uint64_t newest = _lastSerial;
    for (const VoiceInfo& voice : _mixer.ActiveVoices())
    {
        if (voice.Serial <= _lastSerial) continue;
        _played.push_back(
            {voice.SourceName, voice.ClipName, voice.Volume, voice.Pitch, voice.OneShot, Elapsed()});
        newest = std::max(newest, voice.Serial);
    }
    _lastSerial = newest;
}

std::vector<PlayedClip> HeadlessAudioDevice::PlayedOn(std::string_view sourceName) const
{
    std::vector<PlayedClip> result;
    std::copy_if(_played.begin(), _played.end(), std::back_inserter(result),
                 [&](const PlayedClip& clip) { return clip.SourceName == sourceName; });
    return result;
}

void HeadlessAudioDevice::ClearRecord()
{
    _played.clear();
    _peak = 0;
    _lastPeak = 0;
}
} // namespace engine::audio
