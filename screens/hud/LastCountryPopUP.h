#pragma once
// The bubble naming the last selected region's country over its globkin: the bubble's button brings
// the camera back to the region, the small close button forgets it.
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ui/LastCountryPopUPBase.h"

namespace Tavrin::UI
{
class LastCountryPopUP : public LastCountryPopUPBase
{
    ENGINE_TYPE(LastCountryPopUP, LastCountryPopUPBase)
public:
    void BindFields(engine::FieldReader& r) override;
    void Awake() override;
    void SetName(const std::string& name) override;
    // Moves the bubble's pivot to the point; it is anchored at the canvas's top-left.
    void SetScreenPosition(glm::vec2 screenPosition) override;

    engine::Ref<engine::ui::Text> _countryNameText;
    engine::Ref<engine::ui::Button> _button;
    engine::Ref<engine::ui::Button> _closeButton;

private:
    engine::ConnectionBag _buttons;
};
} // namespace Tavrin::UI
