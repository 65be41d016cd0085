/*
 * Reads a component's sound settings from scene data and holds them until a mixer source is first
 * needed. SourceOrMake then creates the source and applies them, and later changes through the
 * setters go straight to it.
 */
#include "engine/audio/AudioSource.h"

#include "engine/Engine.h"
#include "engine/Fields.h"

ENGINE_REGISTER(engine::audio::AudioSource, "engine.audio.AudioSource")

namespace engine::audio
{
AudioSource::AudioSource() = default;

// The source goes before the device it plays in.
AudioSource::~AudioSource()
{
    _source.reset();
}

void AudioSource::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("clip", _pendingClip);
    r.Field("volume", _pendingVolume);
    r.Field("pitch", _pendingPitch);
    r.Field("loop", _pendingLoop);
    r.Field("playOnAwake", PlayOnAwake);
}

void AudioSource::Start()
{
    if (PlayOnAwake && SourceOrMake().GetClip()) Play();
}

Source& AudioSource::SourceOrMake() const
{
    if (!_source)
    {
        // Kept beside the source so that the mixer it plays into stays alive even if the service
        // changes its device.
        _device = AudioService::Of(GetEngine()).SharedDevice();
        _source = std::make_unique<Source>(_device->GetMixer(), OwnerPtr() ? Owner().Name() : std::string{});
        _source->SetClip(_pendingClip.Sound);
        _source->SetVolume(_pendingVolume);
        _source->SetPitch(_pendingPitch);
        _source->SetLoop(_pendingLoop);
    }
    return *_source;
}
} // namespace engine::audio
