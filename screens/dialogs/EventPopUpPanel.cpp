/*
 * Writes the pop-up's text and sizes its font from one remembered base size.
 */
#include "screens/dialogs/EventPopUpPanel.h"

#include "engine/Fields.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(EventPopUpPanel, "Tavrin.UI.EventPopUpPanel")

void EventPopUpPanel::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_text", _text);
}

void EventPopUpPanel::Initialize(const std::string& text, SpritePtr /*picture*/)
{
    _text->SetText(text);
}

void EventPopUpPanel::SetScale(float scale)
{
    EventPopUpPanelBase::SetScale(scale);
    engine::ui::Text* text = _text.Get();
    if (!text) return;
    // Zero or less means not taken yet. With a base of 20, scale 1.5 gives 30 and a later 0.5
    // gives 10, not 15.
    if (_baseFontSize <= 0) _baseFontSize = text->FontSize;
    text->FontSize = _baseFontSize * scale;
}
} // namespace Tavrin::UI
