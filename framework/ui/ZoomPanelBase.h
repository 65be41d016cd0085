#pragma once
// The main panel's zoom buttons as the camera sees them. Zoom 0 is near, so the plus button zooms
// out and the minus button zooms in; the screens layer labels them that way.
#include "engine/Object.h"
#include "engine/ui/Button.h"

namespace Tavrin::UI
{
class ZoomPanelBase : public engine::Component
{
    ENGINE_TYPE(ZoomPanelBase, engine::Component)
public:
    virtual engine::ui::Button* PlusButton() const = 0;
    virtual engine::ui::Button* MinusButton() const = 0;
    // The zoom change of one press; positive for both buttons.
    virtual float Step() const = 0;
};
} // namespace Tavrin::UI
