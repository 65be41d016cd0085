#pragma once
// Stands in for an animation state machine: it keeps integer parameters and triggers as the game sets
// them and a history of every call, so tests can read which animations the game asked for.
#include "engine/Object.h"

#include <map>
#include <string>
#include <vector>

namespace engine::render
{
enum class AnimatorCall
{
    SetInteger,
    SetTrigger,
    ResetTrigger,
    Play,
};

struct AnimatorRecord
{
    AnimatorCall Call = AnimatorCall::SetInteger;
    std::string Name;
    int Value = 0;
    long long Frame = 0;
};

class Animator : public Component
{
    ENGINE_TYPE(Animator, Component)
public:
    void SetInteger(const std::string& name, int value);
    // 0 for a parameter never set.
    int GetInteger(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    // Jumps to a named state; recorded, and the current state reads it back.
    void Play(const std::string& state);
    const std::string& CurrentState() const { return _state; }
    float Speed = 1;

    const std::vector<AnimatorRecord>& History() const { return _history; }
    void ClearHistory() { _history.clear(); }

private:
    void Record(AnimatorCall call, const std::string& name, int value);

    std::map<std::string, int> _integers;
    std::map<std::string, bool> _triggers;
    std::string _state;
    std::vector<AnimatorRecord> _history;
};
} // namespace engine::render
