#pragma once
// Scene-side trigger of the sound system: a clip, or now and then a random voice phrase.
#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/audio/AudioService.h"
#include "framework/audio/AudioSystem.h"

#include <vector>

class AudioPlayer : public engine::Component
{
    ENGINE_TYPE(AudioPlayer, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void OnEnable() override;

    void PlayClip(const engine::audio::AudioClip& clip);
    void PlayVoice();
    void BacktoDefaultMusic();

    AudioSystem::SoundType soundType = AudioSystem::SoundType::UI;
    float pitch = 0;
    float voicechance = 0.5f;
    engine::audio::AudioClip onEnableClip;
    bool voiceOnEnable = false;
    std::vector<engine::audio::AudioClip> phrases;
};

// One clip as a data asset.
class AudioClips : public engine::DataAsset
{
    ENGINE_TYPE(AudioClips, engine::DataAsset)
public:
    void BindFields(engine::FieldReader& r) override;
    engine::audio::AudioClip clip;
};
