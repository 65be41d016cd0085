#include "screens/hud/ZoomPanel.h"

#include "engine/Fields.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(ZoomPanel, "Tavrin.UI.ZoomPanel")

void ZoomPanel::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_plusButton", _plusButton);
    r.Field("_minusButton", _minusButton);
    r.Field("_delta", _delta);
}

void ZoomPanel::SetPlusCallback(std::function<void(float)> action)
{
    _plusCallback = std::move(action);
    auto& entry = _plusButton->AddEntry(engine::ui::EventTriggerType::PointerDown);
    _entries += entry.Callback.Subscribe([this](const engine::ui::PointerEventData& e) { Plus(e); });
}

void ZoomPanel::SetMinusCallback(std::function<void(float)> action)
{
    _minusCallback = std::move(action);
    auto& entry = _minusButton->AddEntry(engine::ui::EventTriggerType::PointerDown);
    _entries += entry.Callback.Subscribe([this](const engine::ui::PointerEventData& e) { Minus(e); });
}

void ZoomPanel::Plus(const engine::ui::PointerEventData&)
{
    if (_plusCallback) _plusCallback(_delta);
}

void ZoomPanel::Minus(const engine::ui::PointerEventData&)
{
    if (_minusCallback) _minusCallback(_delta);
}
} // namespace Tavrin::UI
