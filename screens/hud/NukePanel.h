#pragma once
// The bar shown while the player picks a nuke target; its driver adds the approve and cancel actions.
#include "engine/ui/Button.h"
#include "framework/ui/IUIElementType.h"

namespace Tavrin::UI
{
class NukePanel : public engine::Component, public IUIElementType
{
    ENGINE_TYPE(NukePanel, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    engine::ui::Button* CancelButton() const { return _cancelButton.Get(); }
    engine::ui::Button* ApproveButton() const { return _approveButton.Get(); }

    engine::Ref<engine::ui::Button> _cancelButton;
    engine::Ref<engine::ui::Button> _approveButton;
};
} // namespace Tavrin::UI
