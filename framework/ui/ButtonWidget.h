#pragma once
#include "engine/Event.h"
#include "framework/ui/BaseUIElement.h"

#include <functional>

namespace Tavrin::UI
{
// A keyed element on an object that also carries a button.
class ButtonWidget : public BaseUIElement
{
    ENGINE_TYPE(ButtonWidget, BaseUIElement)
public:
    // Every call adds one more click listener; none is ever removed. Throws when the object has no button.
    void AddListener(std::function<void()> callback);

private:
    engine::ConnectionBag _listeners;
};
} // namespace Tavrin::UI
