/*
 * Registers the keyed element types, reads an element's key from its fields and connects click
 * callbacks to the button on the widget's own object.
 */
#include "framework/ui/BaseUIElement.h"

#include "engine/Fields.h"
#include "engine/ui/Button.h"
#include "framework/ui/ButtonWidget.h"

#include <stdexcept>

namespace Tavrin::UI
{
ENGINE_REGISTER(BaseUIElement, "Tavrin.UI.BaseUIElement")
ENGINE_REGISTER(ButtonWidget, "Tavrin.UI.ButtonWidget")

BaseUIElement::~BaseUIElement() = default;

void BaseUIElement::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_elementName", _elementName);
}

void ButtonWidget::AddListener(std::function<void()> callback)
{
    auto* button = GetComponent<engine::ui::Button>();
    if (!button) throw std::runtime_error("ButtonWidget " + Owner().Name() + " has no button");
    _listeners += button->OnClick.Subscribe(
        [callback = std::move(callback)]
        {
            // Calling an empty std::function would throw, so a listener added without a callback
            // does nothing on a click.
            if (callback) callback();
        });
}
} // namespace Tavrin::UI
