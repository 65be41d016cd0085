#pragma once

#include "engine/audio/Clip.h"
#include "engine/audio/Voice.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::audio
{
class Mixer;
struct VoiceInfo;

// A player of sound inside a Mixer: one main clip (with loop and position) plus any number of
// overlapping one-shots. Volume, pitch and pause apply to all of them. Safe to call from the
// game's thread while the mixer renders on the audio thread.
class Source
{
public:
    explicit Source(Mixer& mixer, std::string name = {});
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    const std::string& Name() const { return _name; }

    // Changing the clip stops the main clip and rewinds it.
    void SetClip(std::shared_ptr<const Clip> clip);
    std::shared_ptr<const Clip> GetClip() const;

    void SetVolume(float volume); // clamped to [0, 1]
    float Volume() const;
    // Playback speed by resampling: 2 plays an octave up in half the time. No reverse play, so
    // negative values count as 0.
    void SetPitch(float pitch);
    float Pitch() const;
    void SetLoop(bool loop);
    bool Loop() const;

    // Position of the main clip in seconds of the clip, clamped to its length.
    void SetTime(double seconds);
    double Time() const;

    // Plays the main clip from the current position; a clip already playing starts over.
    void Play();
    // Plays the clip once over whatever is playing; it does not loop and cannot be positioned.
    void PlayOneShot(std::shared_ptr<const Clip> clip, float volume = 1);
    // Holds the main clip and the one-shots where they are.
    void Pause();
    void UnPause();
    bool IsPaused() const;
    // Ends the main clip (rewinding it) and every one-shot.
    void Stop();
    // True while something on this source is audible: paused sources are not playing.
    bool IsPlaying() const;

private:
    friend class Mixer;

    // Called by the mixer with its lock held; a null `out` only advances.
    void Render(float* out, std::size_t frames, int outputRate, float masterVolume);
    void AppendVoices(std::vector<VoiceInfo>& voices) const;

    Mixer& _mixer;
    const std::string _name;
    std::shared_ptr<const Clip> _clip;
    float _volume = 1;
    float _pitch = 1;
    bool _loop = false;
    bool _playing = false;
    bool _paused = false;
    Voice _main;
    std::vector<Voice> _oneShots;
};
} // namespace engine::audio
