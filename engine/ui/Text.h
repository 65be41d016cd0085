#pragma once
// A text label. Markup (sprite tags, colours) is parsed when drawn unless RichText is off.
#include "engine/Math.h"
#include "engine/Object.h"

#include <string>

namespace engine::ui
{
class Text : public Component
{
    ENGINE_TYPE(Text, Component)
public:
    void BindFields(FieldReader& r) override;
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    bool RichText = true;
    float FontSize = 24;
    Color TextColor = Color::White();

private:
    std::string _text;
};
} // namespace engine::ui
