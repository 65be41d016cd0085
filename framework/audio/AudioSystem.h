#pragma once
// The game's sound: interface and effect clips as one-shots on two sources, and background music on
// two sources that cross-fade. Each channel follows an on/off setting (keys in settingTypes, in the
// order UI, FX, Music).
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "framework/runtime/ISystem.h"
#include "framework/settings/Settingable.h"

#include <string>

class AudioSystem : public Tavrin::Settings::SettingableMono, public ISystem
{
    ENGINE_TYPE(AudioSystem, Tavrin::Settings::SettingableMono)
public:
    enum class SoundType
    {
        UI = 0,
        FX = 1,
        Music = 2,
    };

    void BindFields(engine::FieldReader& r) override;
    void Initialize(SystemHandler* systemHandler) override;

    // The system the registry initialised; null before that or once it is gone.
    static AudioSystem* instance() { return _instance.Get(); }

    void PlayClip(const engine::audio::AudioClip& clip, SoundType soundtype, float pitch);
    void ChangeMusic(const engine::audio::AudioClip& clip);
    void BacktoDefaultMusic() { ChangeMusic(defaultMusic); }
    void StopFXSound();
    void SettingChanged(const std::string& type);
    void UpdateSounds(int index);
    bool IsFading() const { return engine::IsRunning(_fade); }

    engine::Ref<engine::audio::AudioSource> UI;
    engine::Ref<engine::audio::AudioSource> FX;
    engine::Ref<engine::audio::AudioSource> Music1;
    engine::Ref<engine::audio::AudioSource> Music2;
    bool musicswitched = false;
    engine::audio::AudioClip defaultMusic;

private:
    bool ChannelOn(SoundType type) const;
    void StartFade(const engine::audio::AudioClip& clip);
    void StopFade();
    engine::Routine CrossFade(engine::audio::AudioClip clip);

    static engine::Ref<AudioSystem> _instance;
    engine::RoutineHandle _fade;
    engine::ConnectionBag _connections;
};
