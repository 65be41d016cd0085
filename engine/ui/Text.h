#pragma once
// A text label. Markup (sprite tags, colours) is parsed when drawn unless RichText is off, which is
// how texts a player typed are shown: exactly, tags and all.
#include "engine/Math.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextMarkup.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::ui
{
class Text : public Graphic
{
    ENGINE_TYPE(Text, Graphic)
public:
    void BindFields(FieldReader& r) override;
    void Populate(const GraphicContext& context, DrawList& out) override;

    const std::string& GetText() const { return _text; }
    void SetText(std::string text)
    {
        _text = std::move(text);
        _parsedValid = false;
    }
    bool RichText = true;
    float FontSize = 24;
    Color TextColor = Color::White();
    render::HorizontalAlignment Horizontal = render::HorizontalAlignment::Left;
    render::VerticalAlignment Vertical = render::VerticalAlignment::Top;
    bool WordWrap = true;
    bool BestFit = false;
    float MinFontSize = 10;
    float LineSpacing = 1;
    std::shared_ptr<render::Font> Font;
    std::shared_ptr<render::Font> BoldFont;
    // The first serves <sprite=N>.
    std::vector<std::shared_ptr<SpriteSheet>> SpriteSheets;

    // The last layout, in screen pixels.
    const render::TextLayoutResult& LastLayout() const { return _result; }
    // A font file by asset path, with the game's fallback face behind it, shared while in use.
    static std::shared_ptr<render::Font> LoadFont(const Assets& assets, const std::string& path);
    // The game's own face from the assets (Comfortaa, with DejaVu for what it lacks), for texts that
    // name no font; null when the assets lack it.
    static std::shared_ptr<render::Font> DefaultFont(const Assets& assets);

private:
    std::string _text;
    bool _parsedValid = false;
    bool _parsedRich = true;
    ParsedText _parsed;
    render::TextLayout _layout;
    render::TextLayoutResult _result;
    std::vector<render::SpriteSheetInfo> _sheetInfos;
};
} // namespace engine::ui
