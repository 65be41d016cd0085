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
} // namespace Tavrin::UI
