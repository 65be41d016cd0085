/*
 * Plays sounds by id on one shared source, and random clips through a simpler emitter. Each
 * PlaySound form asks Check whether the sound may play now, then hands the index with its volume
 * and pitch to the private Play, which applies the cooldown and draws a clip. Update must run each
 * frame for the cooldowns to expire.
 */
#include "framework/audio/SoundContainer.h"

#include "engine/Engine.h"
#include "engine/Fields.h"

ENGINE_REGISTER(Tavrin::Gameplay::Audio::SoundContainer, "Tavrin.Gameplay.Audio.SoundContainer")
ENGINE_REGISTER(Tavrin::Gameplay::Audio::SoundEmitter, "Tavrin.Gameplay.Audio.SoundEmitter")

namespace Tavrin::Gameplay::Audio
{
void SoundContainer::Sound::BindFields(engine::FieldReader& r)
{
    r.Field("id", id);
    r.Field("priority", priority);
    r.Field("volume", volume);
    r.Field("pitch", pitch);
    r.Field("pitchRange", pitchRange);
    r.Field("delay", delay);
    r.Field("clips", clips);
    r.Field("cooldown", cooldown);
}

void SoundContainer::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("sounds", sounds);
    r.Field("source", source);
    r.Field("lastPriority", lastPriority);
}

void SoundContainer::Update()
{
    const float dt = engine::Time::DeltaTime();
    for (Sound& sound : sounds)
        if (sound.cooldown > 0) sound.cooldown -= dt;
}

int SoundContainer::Check(const std::string& id) const
{
    for (int i = 0; i < int(sounds.size()); ++i)
    {
        const Sound& sound = sounds[std::size_t(i)];
        if (sound.id != id) continue;
        // Priority matters only while something plays: with lastPriority 5, a sound of 4 is
        // refused, while one of 5 or more cuts in.
        if (IsPlaying() && sound.priority < lastPriority) return -1;
        // A sound without clips is treated as unknown, so Play has at least one clip to draw from.
        return sound.clips.empty() ? -1 : i;
    }
    return -1;
}

// The index must come from Check, as it is not tested again here.
void SoundContainer::Play(int index, float volume, float pitch)
{
    Sound& sound = sounds[std::size_t(index)];
    if (sound.cooldown > 0) return;
    // The cooldown starts before the clip is tested, so drawing an empty clip uses up the delay
    // too.
    sound.cooldown = sound.delay;
    const auto& clip = sound.clips[std::size_t(GetEngine().GetRandom().Range(0, int(sound.clips.size())))];
    if (!clip) return;
    lastPriority = sound.priority;
    source->Stop();
    source->SetVolume(volume);
    source->SetPitch(pitch);
    source->SetClip(clip);
    source->Play();
}

void SoundContainer::PlaySound(const std::string& id)
{
    const int index = Check(id);
    if (index < 0) return;
    const Sound& sound = sounds[std::size_t(index)];
    // With pitch 1 and pitchRange 0.1 the result lies between 0.9 and 1.1.
    Play(index, sound.volume,
         sound.pitch + GetEngine().GetRandom().Range(-sound.pitchRange, sound.pitchRange));
}

void SoundContainer::PlaySound(const std::string& id, float pitch)
{
    const int index = Check(id);
    // The caller's pitch is used as given, without the sound's pitchRange.
    if (index >= 0) Play(index, sounds[std::size_t(index)].volume, pitch);
}

void SoundContainer::PlaySound(const std::string& id, float pitch, float volume)
{
    const int index = Check(id);
    if (index >= 0) Play(index, volume, pitch);
}

void SoundEmitter::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("source", source);
    r.Field("pitchRange", pitchRange);
    r.Field("clips", clips);
    r.Field("playOnAwake", playOnAwake);
}

void SoundEmitter::Awake()
{
    if (playOnAwake) Play();
}

void SoundEmitter::Play()
{
    if (source->IsPlaying()) source->Stop();
    auto& random = GetEngine().GetRandom();
    source->SetPitch(random.Range(pitchRange.x, pitchRange.y));
    // With no clips listed, the source plays the clip it already holds.
    if (!clips.empty()) source->SetClip(clips[std::size_t(random.Range(0, int(clips.size())))]);
    source->Play();
}
} // namespace Tavrin::Gameplay::Audio
