/*
 * Forwards playback calls from a scene component to a Source that is created lazily. Getters such
 * as Volume go through SourceOrMake, so even reading a value can create the source, while
 * IsPlaying and IsPaused only look at an existing one. Settings loaded from the scene wait in the
 * pending fields and are copied over once, at creation.
 */
#pragma once
// A player of sound on a scene object, playing into the engine's mixer.
#include "engine/Object.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/Source.h"

#include <memory>

namespace engine::audio
{
class AudioSource : public Component
{
    ENGINE_TYPE(AudioSource, Component)
public:
    AudioSource();
    ~AudioSource() override;

    void BindFields(FieldReader& r) override;
    void Start() override;

    AudioClip Clip() const { return AudioClip(SourceOrMake().GetClip()); }
    void SetClip(const AudioClip& clip) { SourceOrMake().SetClip(clip.Sound); }
    float Volume() const { return SourceOrMake().Volume(); }
    void SetVolume(float volume) { SourceOrMake().SetVolume(volume); }
    float Pitch() const { return SourceOrMake().Pitch(); }
    void SetPitch(float pitch) { SourceOrMake().SetPitch(pitch); }
    bool Loop() const { return SourceOrMake().Loop(); }
    void SetLoop(bool loop) { SourceOrMake().SetLoop(loop); }
    double Time() const { return SourceOrMake().Time(); }
    void SetTime(double seconds) { SourceOrMake().SetTime(seconds); }

    void Play() { SourceOrMake().Play(); }
    void PlayOneShot(const AudioClip& clip, float volume = 1)
    {
        SourceOrMake().PlayOneShot(clip.Sound, volume);
    }
    void Stop() { SourceOrMake().Stop(); }
    void Pause() { SourceOrMake().Pause(); }
    void UnPause() { SourceOrMake().UnPause(); }
    // Without a source nothing has been played, so this answers false instead of making one.
    bool IsPlaying() const { return _source && _source->IsPlaying(); }
    bool IsPaused() const { return _source && _source->IsPaused(); }

    bool PlayOnAwake = false;

private:
    // Made on first use, once the object has its name.
    Source& SourceOrMake() const;

    // Declared before _source so that it is destroyed after it; mutable because const getters may
    // create both.
    mutable std::shared_ptr<IAudioDevice> _device;
    mutable std::unique_ptr<Source> _source;
    // The pending values are read when the source is made; the setters change the source and leave
    // these as they were.
    AudioClip _pendingClip;
    float _pendingVolume = 1;
    float _pendingPitch = 1;
    bool _pendingLoop = false;
};
} // namespace engine::audio
