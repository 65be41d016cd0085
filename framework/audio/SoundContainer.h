/*
 * Declares two ways to play varied sounds on a source: a container that picks by id and obeys
 * priorities and cooldowns, and an emitter that plays at random with neither.
 */
#pragma once
// Sounds chosen by id on one source, each with its own cooldown and priority.
#include "engine/Object.h"
#include "engine/audio/AudioSource.h"

#include <string>
#include <vector>

namespace Tavrin::Gameplay::Audio
{
class SoundContainer : public engine::Component
{
    ENGINE_TYPE(SoundContainer, engine::Component)
public:
    struct Sound
    {
        std::string id;
        // Compared with lastPriority while the source is playing; a lower value is refused.
        int priority = 0;
        float volume = 1;
        float pitch = 1;
        float pitchRange = 0;
        float delay = 0;
        std::vector<engine::audio::AudioClip> clips;
        // Time left until the sound may play again: Play sets it to delay and Update counts it
        // down.
        float cooldown = 0;
        void BindFields(engine::FieldReader& r);
    };

    void BindFields(engine::FieldReader& r) override;
    void Update() override;

    void PlaySound(const std::string& id);
    void PlaySound(const std::string& id, float pitch);
    void PlaySound(const std::string& id, float pitch, float volume);
    bool IsPlaying() const { return source && source->IsPlaying(); }
    void StopSound() { source->Stop(); }
    std::vector<Sound>& Sounds() { return sounds; }

    std::vector<Sound> sounds;
    engine::Ref<engine::audio::AudioSource> source;
    // Priority of the sound started last. It is ignored once the source falls silent, so it needs
    // no reset.
    int lastPriority = 0;

private:
    int Check(const std::string& id) const;
    void Play(int index, float volume, float pitch);
};

// A random clip at a random pitch.
class SoundEmitter : public engine::Component
{
    ENGINE_TYPE(SoundEmitter, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Awake() override;
    void Play();

    engine::Ref<engine::audio::AudioSource> source;
    // Lowest pitch in x, highest in y; equal values give a fixed pitch.
    glm::vec2 pitchRange{1, 1};
    std::vector<engine::audio::AudioClip> clips;
    bool playOnAwake = false;
};
} // namespace Tavrin::Gameplay::Audio
