/*
 * Shows a country's name in a bubble, passes its two buttons on to the inherited Click and Close,
 * and places the bubble from a screen point. Name and position are set independently of each
 * other.
 */
#include "screens/hud/LastCountryPopUP.h"

#include "engine/Fields.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(LastCountryPopUP, "Tavrin.UI.LastCountryPopUP")

void LastCountryPopUP::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_countryNameText", _countryNameText);
    r.Field("_button", _button);
    r.Field("_closeButton", _closeButton);
}

void LastCountryPopUP::Awake()
{
    if (auto* b = _button.Get()) _buttons += b->OnClick.Subscribe([this] { Click(); });
    if (auto* b = _closeButton.Get()) _buttons += b->OnClick.Subscribe([this] { Close(); });
}

void LastCountryPopUP::SetName(const std::string& name)
{
    // The player may have typed the name: shown as typed, tags and all.
    _countryNameText->RichText = false;
    _countryNameText->SetText(name);
}

void LastCountryPopUP::SetScreenPosition(glm::vec2 screenPosition)
{
    auto* rect = GetComponent<engine::ui::RectTransform>();
    if (!rect) return;
    auto* canvas = Owner().GetComponentInParent<engine::ui::Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.f;
    // The point is divided by the canvas's scale: at factor 2, (400, 200) becomes (200, 100).
    // Without a canvas, or with a factor of zero or less, it is used unscaled, which also avoids a
    // division by zero.
    rect->AnchoredPosition = screenPosition / (scale > 0 ? scale : 1.f);
}
} // namespace Tavrin::UI
