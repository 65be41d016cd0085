#pragma once

#include "engine/audio/IAudioDevice.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio
{
// A clip that began to sound, as a player would have heard it start.
struct PlayedClip
{
    std::string SourceName;
    std::string ClipName;
    float Volume = 1;
    float Pitch = 1;
    bool OneShot = false;
    double Time = 0; // device time in seconds when it started
};

// No sound card: the game loop calls Advance once per frame and the device mixes exactly that much
// audio, recording which clips started and how loud the result was.
class HeadlessAudioDevice final : public IAudioDevice
{
public:
    explicit HeadlessAudioDevice(int outputRate = Mixer::DEFAULT_OUTPUT_RATE);

    void Start() override { _started = true; }
    void Stop() override { _started = false; }
    bool IsStarted() const override { return _started; }
    int OutputRate() const override { return _mixer.OutputRate(); }
    Mixer& GetMixer() override { return _mixer; }

    // Mixes `seconds` of audio; fractions of a frame carry over to the next call. Nothing plays
    // while the device is stopped.
    void Advance(double seconds);

    // Off, the sound is not made (playback still advances and starts are still recorded) and the peaks
    // stay 0: for runs where nobody listens.
    bool MeasurePeaks = true;

    const std::vector<PlayedClip>& Played() const { return _played; }
    std::vector<PlayedClip> PlayedOn(std::string_view sourceName) const;
    // Loudest output sample since the record was cleared, and in the last Advance.
    float Peak() const { return _peak; }
    float LastPeak() const { return _lastPeak; }
    double Elapsed() const { return static_cast<double>(_framesPlayed) / OutputRate(); }
    void ClearRecord();

private:
    void RecordNewVoices();

    Mixer _mixer;
    bool _started = false;
    double _pendingFrames = 0;
    std::uint64_t _framesPlayed = 0;
    std::uint64_t _lastSerial = 0;
    std::vector<float> _buffer;
    std::vector<PlayedClip> _played;
    float _peak = 0;
    float _lastPeak = 0;
};
} // namespace engine::audio
