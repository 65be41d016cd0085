/*
 * Holds one decoded sound behind read-only accessors; the constructor's checks on channels and
 * rate keep FrameCount and Length from dividing by zero.
 */
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine::audio
{
// Decoded sound: interleaved float PCM in [-1, 1], mono or stereo.
class Clip
{
public:
    Clip(std::string name, int channels, int sampleRate, std::vector<float> samples);

    const std::string& Name() const { return _name; }
    int Channels() const { return _channels; }
    int SampleRate() const { return _sampleRate; }
    const std::vector<float>& Samples() const { return _samples; }
    // A frame is one sample per channel: 96000 stereo samples at 48000 Hz make 48000 frames, so
    // Length is 1 second.
    std::size_t FrameCount() const { return _samples.size() / static_cast<std::size_t>(_channels); }
    double Length() const { return static_cast<double>(FrameCount()) / _sampleRate; }

private:
    std::string _name;
    int _channels;
    int _sampleRate;
    std::vector<float> _samples;
};
} // namespace engine::audio
