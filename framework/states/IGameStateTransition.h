#pragma once
// A source of game-state transitions: raises a key, and optional data, through OnTransition.
// The graph wires sources to its nodes by the source's full type name.
#include "engine/Event.h"

#include <any>
#include <map>
#include <string>
#include <vector>

namespace Tavrin::GameStates
{
using StateData = std::map<std::string, std::any>;
// The data pointer is null when a transition carries none.
using TransitionEvent = engine::Event<const std::string&, const StateData*>;

class IGameStateTransition
{
public:
    virtual ~IGameStateTransition() = default;
    virtual TransitionEvent& OnTransition() = 0;
    // The keys this source raises, in order (for the graph editor and the data checks).
    virtual std::vector<std::string> TransitionKeys() const = 0;
};
} // namespace Tavrin::GameStates
