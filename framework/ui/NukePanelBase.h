#pragma once
// The bar shown while the player aims the nuke, as its drivers in the gameplay layers see it.
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "framework/ui/IUIElementType.h"

namespace Tavrin::UI
{
class NukePanelBase : public engine::Component, public IUIElementType
{
    ENGINE_TYPE(NukePanelBase, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    engine::ui::Button* CancelButton() const { return _cancelButton.Get(); }
    engine::ui::Button* ApproveButton() const { return _approveButton.Get(); }

    engine::Ref<engine::ui::Button> _cancelButton;
    engine::Ref<engine::ui::Button> _approveButton;
};
} // namespace Tavrin::UI
