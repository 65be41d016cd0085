/*
 * Plays short procedural movements by overwriting the object's local transform. Start records the
 * rest pose, Update takes the animator's trigger and advances the clock, Evaluate turns the emote
 * number and progress into a relative pose, and Apply combines that with the rest pose. Each frame
 * is computed from the stored rest pose, so errors do not add up, but outside changes to the
 * transform during an emote are overwritten.
 */
#include "world/globkins/GlobkinEmote.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/render/Animator.h"
#include "world/globkins/GlobkinView.h"

#include <cmath>

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(GlobkinEmote, "Tavrin.Gameplay.Planet.GlobkinEmote")

namespace
{
constexpr float PI = 3.14159265f;
}

void GlobkinEmote::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_duration", _duration);
}

void GlobkinEmote::Start()
{
    _animator = GetComponent<engine::render::Animator>();
    _restPosition = Transform().LocalPosition();
    _restRotation = Transform().LocalRotation();
    _restScale = Transform().LocalScale();
}

GlobkinEmote::Pose GlobkinEmote::Evaluate(int emotion, float t)
{
    Pose pose;
    const float bell = std::sin(t * PI); // 0 at both ends, so every emote returns to rest
    switch (emotion)
    {
    case 1: // hop
        // Halfway, at t = 0.5, the bell is 1: the body is 0.6 up, 1.15 times as tall and 0.9 times
        // as wide.
        pose.Offset.y = 0.6f * bell;
        pose.Scale = {1 - 0.1f * bell, 1 + 0.15f * bell, 1 - 0.1f * bell};
        break;
    case 2: // spin about the standing axis
        // Needs no bell: at t = 1 it reaches 360 degrees, which is the rest rotation again.
        pose.Euler.y = 360.0f * t;
        break;
    case 3: // squash
        pose.Scale = {1 + 0.3f * bell, 1 - 0.35f * bell, 1 + 0.3f * bell};
        break;
    case 4: // wobble side to side
        // Two full swings under the bell; at t = 0.125 the sine is 1 and the bell about 0.38,
        // giving roughly 9.6 degrees.
        pose.Euler.z = 25.0f * std::sin(t * 4 * PI) * bell;
        break;
    case 5: // shiver
        pose.Offset.x = 0.08f * std::sin(t * 12 * PI) * bell;
        break;
    default:
        break;
    }
    return pose;
}

void GlobkinEmote::Apply(const Pose& pose)
{
    // Turning the offset by the rest rotation makes a hop rise along the body's own y axis, even
    // where the rest pose is tilted.
    Transform().SetLocalPosition(_restPosition + _restRotation * pose.Offset);
    Transform().SetLocalRotation(_restRotation * glm::quat(glm::radians(pose.Euler)));
    Transform().SetLocalScale(_restScale * pose.Scale);
}

void GlobkinEmote::Update()
{
    auto* animator = _animator.Get();
    if (animator && animator->IsTriggerSet(GlobkinView::EMOTE))
    {
        // Reset even when the number is out of range, or the trigger would be seen again next
        // frame. A valid number restarts the clock and replaces an emote still playing.
        animator->ResetTrigger(GlobkinView::EMOTE);
        const int emotion = animator->GetInteger(GlobkinView::EMOTION);
        if (emotion >= 1 && emotion <= EMOTION_COUNT)
        {
            _emotion = emotion;
            _time = 0;
        }
    }
    if (_emotion == 0) return;
    _time += GetEngine().Time().DeltaTime;
    // A duration of zero or less ends the emote at once and avoids the division. With 0.8 seconds,
    // 0.2 elapsed gives t = 0.25.
    const float t = _duration > 0 ? _time / _duration : 1;
    if (t >= 1)
    {
        Apply({});
        _emotion = 0;
        return;
    }
    Apply(Evaluate(_emotion, t));
}
} // namespace Tavrin::Gameplay::Planet
