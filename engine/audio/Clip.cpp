#include "engine/audio/Clip.h"

#include <stdexcept>

namespace engine::audio
{
Clip::Clip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : _name(std::move(name)), _channels(channels), _sampleRate(sampleRate), _samples(std::move(samples))
{
    // The mixer only knows mono and stereo; anything else is a decoder bug.
    if (_channels != 1 && _channels != 2)
        throw std::invalid_argument("Clip '" + _name + "': only mono and stereo are supported");
    if (_sampleRate <= 0) throw std::invalid_argument("Clip '" + _name + "': sample rate must be positive");
    if (_samples.size() % static_cast<std::size_t>(_channels) != 0)
        throw std::invalid_argument("Clip '" + _name + "': sample count is not a whole number of frames");
}
} // namespace engine::audio
