#pragma once
// A globkin's small procedural emotes: when the animator's "Emote" trigger is set, the body plays the
// move chosen by its "Emotion" parameter (1 hop, 2 spin, 3 squash, 4 wobble, 5 shiver) once.
#include "engine/Object.h"

namespace engine::render
{
class Animator;
}

namespace Tavrin::Gameplay::Planet
{
class GlobkinEmote : public engine::Component
{
    ENGINE_TYPE(GlobkinEmote, engine::Component)
public:
    static constexpr int EMOTION_COUNT = 5;

    void BindFields(engine::FieldReader& r) override;
    void Start() override;
    void Update() override;

    // The emote playing, 0 for none.
    int Playing() const { return _emotion; }
    // The body's pose at a point of an emote, t from 0 to 1, relative to its rest pose.
    struct Pose
    {
        glm::vec3 Offset{0.0f};
        glm::vec3 Euler{0.0f};
        glm::vec3 Scale{1.0f};
    };
    static Pose Evaluate(int emotion, float t);

    float _duration = 0.8f;

private:
    void Apply(const Pose& pose);

    engine::Ref<engine::render::Animator> _animator;
    glm::vec3 _restPosition{0.0f};
    glm::quat _restRotation{1, 0, 0, 0};
    glm::vec3 _restScale{1.0f};
    int _emotion = 0;
    float _time = 0;
};
} // namespace Tavrin::Gameplay::Planet
