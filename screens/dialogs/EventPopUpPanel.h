#pragma once
// The floating text template that gameplay pop-ups clone over the globe.
#include "engine/Object.h"
#include "engine/ui/Text.h"
#include "screens/dialogs/RewardElement.h"

#include <string>

namespace Tavrin::UI
{
class EventPopUpPanel : public engine::Component
{
    ENGINE_TYPE(EventPopUpPanel, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    // Callers pass no picture, and none is shown.
    void Initialize(const std::string& text, SpritePtr picture = nullptr);
    void SetVisible(bool visible) { Owner().SetActive(visible); }

    engine::Ref<engine::ui::Text> _text;
};
} // namespace Tavrin::UI
