#include "engine/ui/Text.h"

#include "engine/Fields.h"

namespace engine::ui
{
ENGINE_REGISTER(Text, "engine.ui.Text")

void Text::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("text", _text);
    r.Field("RichText", RichText);
    r.Field("FontSize", FontSize);
    r.Field("Color", TextColor);
}
} // namespace engine::ui
