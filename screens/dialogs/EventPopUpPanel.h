#pragma once
// The floating text template that gameplay pop-ups clone over the globe.
#include "engine/Object.h"
#include "engine/ui/Text.h"
#include "framework/ui/GameplayLogPanelBase.h"
#include "screens/dialogs/RewardElement.h"

#include <string>

namespace Tavrin::UI
{
class EventPopUpPanel : public EventPopUpPanelBase
{
    ENGINE_TYPE(EventPopUpPanel, EventPopUpPanelBase)
public:
    void BindFields(engine::FieldReader& r) override;
    // Callers pass no picture, and none is shown.
    void Initialize(const std::string& text, SpritePtr picture = nullptr);
    void SetVisible(bool visible) { Owner().SetActive(visible); }
    void SetText(const std::string& text) override { Initialize(text); }
    void SetScale(float scale) override;

    engine::Ref<engine::ui::Text> _text;

private:
    // The text's size at scale 1, taken at the first change of scale.
    float _baseFontSize = 0;
};
} // namespace Tavrin::UI
