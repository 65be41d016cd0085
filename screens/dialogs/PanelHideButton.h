#pragma once
// A button that closes a panel: the scene's way of binding a close control to a panel's Hide.
#include "engine/ui/Button.h"
#include "framework/ui/UIPanel.h"

namespace Tavrin::UI
{
class PanelHideButton : public engine::Component
{
    ENGINE_TYPE(PanelHideButton, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Awake() override;

    engine::Ref<UIPanel> _panel;

private:
    engine::ScopedConnection _click;
};
} // namespace Tavrin::UI
