/*
 * Passes clips chosen in scene data to the AudioSystem instance, along with this component's
 * channel and pitch spread. The instance is looked up on each call, so a trigger that fires while
 * there is none stays silent.
 */
#include "framework/audio/AudioPlayer.h"

#include "engine/Engine.h"
#include "engine/Fields.h"

ENGINE_REGISTER(AudioPlayer, "AudioPlayer")
ENGINE_REGISTER(AudioClips, "AudioClips")

void AudioPlayer::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("soundType", soundType);
    r.Field("pitch", pitch);
    r.Field("voicechance", voicechance);
    r.Field("onEnableClip", onEnableClip);
    r.Field("voiceOnEnable", voiceOnEnable);
    r.Field("phrases", phrases);
}

void AudioPlayer::OnEnable()
{
    if (onEnableClip) PlayClip(onEnableClip);
    // Independent of onEnableClip: one enable can start both the clip and a phrase.
    if (voiceOnEnable) PlayVoice();
}

void AudioPlayer::PlayClip(const engine::audio::AudioClip& clip)
{
    if (AudioSystem* system = AudioSystem::instance()) system->PlayClip(clip, soundType, pitch);
}

void AudioPlayer::PlayVoice()
{
    AudioSystem* system = AudioSystem::instance();
    if (!system || phrases.empty()) return;
    auto& random = GetEngine().GetRandom();
    // At a voicechance of 0.25, a draw of 0.1 speaks and 0.6 stays silent.
    if (random.Value() < voicechance)
        system->PlayClip(phrases[std::size_t(random.Range(0, int(phrases.size())))], soundType, pitch);
}

void AudioPlayer::BacktoDefaultMusic()
{
    if (AudioSystem* system = AudioSystem::instance()) system->ChangeMusic(system->defaultMusic);
}

void AudioClips::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("clip", clip);
}
