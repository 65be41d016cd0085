/*
 * Plays one-shot clips and cross-fades background music, each channel gated by its on/off setting.
 * Initialize hooks the settings event and publishes the instance that scene triggers use. A music
 * request goes through StartFade, which keeps a single fade running; musicswitched tells which of
 * the two music sources is the current one.
 */
#include "framework/audio/AudioSystem.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "framework/runtime/SystemHandler.h"
#include "framework/settings/SettingsSystem.h"

#include <stdexcept>

ENGINE_REGISTER(AudioSystem, "AudioSystem")

using Tavrin::Settings::SettingsSystem;

engine::Ref<AudioSystem> AudioSystem::_instance;

void AudioSystem::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("UI", UI);
    r.Field("FX", FX);
    r.Field("Music1", Music1);
    r.Field("Music2", Music2);
    r.Field("musicswitched", musicswitched);
    r.Field("defaultMusic", defaultMusic);
}

void AudioSystem::Initialize(SystemHandler* systemHandler)
{
    auto& settings = systemHandler->GetRequiredSystemOfType<SettingsSystem>();
    _connections +=
        settings.OnValueChanged.Subscribe([this](const std::string& key) { SettingChanged(key); });
    _instance = this;
    // The first music starts directly on Music1, with no fade, as nothing is playing that it could
    // replace.
    if (ChannelOn(SoundType::Music) && defaultMusic)
    {
        Music1->SetClip(defaultMusic);
        Music1->Play();
    }
}

bool AudioSystem::ChannelOn(SoundType type) const
{
    const auto index = static_cast<std::size_t>(type);
    // A sound type without an entry in settingTypes throws here instead of reading past the end.
    if (index >= settingTypes.size())
        throw std::runtime_error("AudioSystem has no setting key for sound channel " + std::to_string(index));
    return SettingsSystem::GetValue(settingTypes[index].SettingType);
}

void AudioSystem::PlayClip(const engine::audio::AudioClip& clip, SoundType soundtype, float pitch)
{
    if (soundtype == SoundType::Music)
    {
        // A fade left running would keep writing the volumes under the new one.
        if (ChannelOn(SoundType::Music)) StartFade(clip);
        return;
    }
    if (!ChannelOn(soundtype)) return;
    engine::audio::AudioSource& source = soundtype == SoundType::UI ? *UI : *FX;
    // pitch is a spread around normal: 0.1 gives a value from 0.9 to 1.1, and 0 leaves it at 1.
    source.SetPitch(1 + GetEngine().GetRandom().Range(-pitch, pitch));
    source.PlayOneShot(clip);
}

void AudioSystem::ChangeMusic(const engine::audio::AudioClip& clip)
{
    if (ChannelOn(SoundType::Music)) StartFade(clip);
}

void AudioSystem::StopFXSound()
{
    FX->Stop();
}

void AudioSystem::SettingChanged(const std::string& type)
{
    // The loop runs on after a match, so channels that share a key are all updated.
    for (int i = 0; i < int(settingTypes.size()); ++i)
        if (settingTypes[i].SettingType == type) UpdateSounds(i);
}

void AudioSystem::UpdateSounds(int index)
{
    // Interface and effect clips need no update, since PlayClip checks their setting at each call.
    if (index != static_cast<int>(SoundType::Music)) return;
    // Must come before the volumes are reset, or the running fade would overwrite them on its next
    // frame.
    StopFade();
    if (ChannelOn(SoundType::Music))
    {
        // Back to the resting state first, so the music is never left faded out.
        musicswitched = false;
        Music1->SetVolume(1);
        Music2->SetVolume(0);
        Music1->SetClip(defaultMusic);
        Music1->Play();
    }
    else
    {
        Music1->Stop();
        Music2->Stop();
    }
}

void AudioSystem::StartFade(const engine::audio::AudioClip& clip)
{
    StopFade();
    _fade = StartRoutine(CrossFade(clip));
}

void AudioSystem::StopFade()
{
    if (engine::IsRunning(_fade)) StopRoutine(_fade);
    _fade.reset();
}

// The clip is taken by value because the routine outlives the call that started it.
engine::Routine AudioSystem::CrossFade(engine::audio::AudioClip clip)
{
    engine::audio::AudioSource& current = musicswitched ? *Music2 : *Music1;
    engine::audio::AudioSource& next = musicswitched ? *Music1 : *Music2;
    // Flipped before the first wait, so a fade that interrupts this one starts from the source now
    // coming in.
    musicswitched = !musicswitched;
    next.Stop();
    next.SetClip(clip);
    next.Play();
    float t = 0;
    while (t < 1)
    {
        // t grows by 2 per second, so a fade lasts about half a second: a frame of 0.1 s adds 0.2.
        t += 2 * engine::Time::DeltaTime();
        current.SetVolume(1 - t);
        next.SetVolume(t);
        co_await engine::EndOfFrame{};
    }
    current.Stop();
}
