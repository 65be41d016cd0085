#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace engine::audio
{
class Source;

// What one voice of the mix is doing, for recorders and tests.
struct VoiceInfo
{
    std::string SourceName;
    std::string ClipName;
    float Volume = 1; // the source's volume times the one-shot's own
    float Pitch = 1;
    bool OneShot = false;
    std::uint64_t Serial = 0; // grows with every start, so a recorder can tell new voices from old
};

// Mixes every live Source into interleaved stereo float at the output rate.
//
// Threading: the game's thread calls Source methods while the device's audio thread calls Mix.
// All mixer and source state sits behind one mutex, held for the whole of Mix. A callback mixes a
// few milliseconds of sound, so the game thread waits at most that long; in exchange every command
// takes effect atomically, with no queue to drain or lose. Sources must not outlive their mixer.
class Mixer
{
public:
    static constexpr int DEFAULT_OUTPUT_RATE = 48000;

    explicit Mixer(int outputRate = DEFAULT_OUTPUT_RATE);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int OutputRate() const { return _outputRate; }

    void SetMasterVolume(float volume);
    float MasterVolume() const;

    // Renders `frames` stereo frames (2 × frames floats) clamped to [-1, 1] and advances playback;
    // returns the loudest sample's magnitude.
    float Mix(float* out, std::size_t frames);
    // Advances playback by `frames` as Mix would, without making the sound.
    void Skip(std::size_t frames);

    // Every voice currently started, main clips before one-shots, sources in creation order.
    std::vector<VoiceInfo> ActiveVoices() const;
    // The serial of the newest voice started so far (0 before any): a recorder that has seen it has
    // nothing new to list.
    std::uint64_t NewestSerial() const;

private:
    friend class Source;

    const int _outputRate;
    mutable std::mutex _mutex;
    std::vector<Source*> _sources;
    float _masterVolume = 1;
    std::uint64_t _nextSerial = 1;
};
} // namespace engine::audio
