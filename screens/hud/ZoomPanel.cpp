/*
 * Turns presses on two on-screen buttons into zoom calls. Each setter stores its callback and, if
 * none was held before, adds a pointer-down entry that goes through Plus or Minus. These read the
 * callback at press time, so a replacement takes effect without a new entry.
 */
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
    // A later callback replaces the earlier one: one press, one call.
    const bool hooked = static_cast<bool>(_plusCallback);
    // The old callback has to be tested before this assignment; afterwards the test would see the
    // new one and no entry would be added.
    _plusCallback = std::move(action);
    if (hooked) return;
    auto& entry = _plusButton->AddEntry(engine::ui::EventTriggerType::PointerDown);
    _entries += entry.Callback.Subscribe([this](const engine::ui::PointerEventData& e) { Plus(e); });
}

void ZoomPanel::SetMinusCallback(std::function<void(float)> action)
{
    const bool hooked = static_cast<bool>(_minusCallback);
    _minusCallback = std::move(action);
    if (hooked) return;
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
