#pragma once
// The main panel's zoom buttons as the camera sees them. Zoom 0 is near: the plus callback adds the
// step (further away) and the minus callback subtracts it (closer), so the scene wires the button
// drawn with the plus icon to the minus callback.
#include "engine/Object.h"

#include <functional>

namespace Tavrin::UI
{
class ZoomPanelBase : public engine::Component
{
    ENGINE_TYPE(ZoomPanelBase, engine::Component)
public:
    // Each press calls the action with the panel's step, positive for both buttons.
    virtual void SetPlusCallback(std::function<void(float)> action) = 0;
    virtual void SetMinusCallback(std::function<void(float)> action) = 0;
};
} // namespace Tavrin::UI
