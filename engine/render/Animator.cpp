/*
 * Setters write the live state first and then go through Record, which appends the call with its
 * frame number to a history that grows until ClearHistory. Getters read the maps and log nothing.
 */
#include "engine/render/Animator.h"

#include "engine/Engine.h"

namespace engine::render
{
ENGINE_REGISTER(Animator, "engine.Animator")

void Animator::Record(AnimatorCall call, const std::string& name, int value)
{
    // Works without a current engine; such calls are stamped frame 0.
    Engine* e = Engine::TryCurrent();
    _history.push_back({call, name, value, e ? e->Time().FrameCount : 0});
}

void Animator::SetInteger(const std::string& name, int value)
{
    _integers[name] = value;
    Record(AnimatorCall::SetInteger, name, value);
}

int Animator::GetInteger(const std::string& name) const
{
    auto it = _integers.find(name);
    return it == _integers.end() ? 0 : it->second;
}

void Animator::SetTrigger(const std::string& name)
{
    _triggers[name] = true;
    Record(AnimatorCall::SetTrigger, name, 1);
}

void Animator::ResetTrigger(const std::string& name)
{
    _triggers[name] = false;
    Record(AnimatorCall::ResetTrigger, name, 0);
}

bool Animator::IsTriggerSet(const std::string& name) const
{
    // Using find keeps the read from adding an entry. A trigger stays set until ResetTrigger.
    auto it = _triggers.find(name);
    return it != _triggers.end() && it->second;
}

void Animator::Play(const std::string& state)
{
    _state = state;
    Record(AnimatorCall::Play, state, 0);
}
} // namespace engine::render
