/*
 * Draws a label in three steps: the string is parsed into runs, the runs are laid out in the
 * label's area, and the resulting quads are added to the draw list. The parsed runs are kept until
 * the string or RichText changes, while the layout is built again on each Populate that has a font
 * and a visible colour. Fonts are shared between labels through a cache that does not keep them
 * alive.
 */
#include "engine/ui/Text.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"

#include <map>
#include <mutex>
#include <set>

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
    r.Field("Horizontal", Horizontal);
    r.Field("Vertical", Vertical);
    r.Field("WordWrap", WordWrap);
    r.Field("BestFit", BestFit);
    r.Field("MinFontSize", MinFontSize);
    r.Field("LineSpacing", LineSpacing);
    r.Field("SpriteSheets", SpriteSheets);
    std::string font;
    r.Field("Font", font);
    if (!font.empty() && r.Context() && r.Context()->AssetStore)
        Font = LoadFont(*r.Context()->AssetStore, font);
    std::string bold;
    r.Field("BoldFont", bold);
    if (!bold.empty() && r.Context() && r.Context()->AssetStore)
        BoldFont = LoadFont(*r.Context()->AssetStore, bold);
    _parsedValid = false;
}

std::shared_ptr<render::Font> Text::LoadFont(const Assets& assets, const std::string& path)
{
    static std::mutex mutex;
    // Weak pointers let a font go when its last user does; the next request loads it again. Keys
    // are resolved files, so different paths to one file share a font.
    static std::map<std::string, std::weak_ptr<render::Font>> cache;
    const auto file = assets.Resolve(path);
    if (file.empty()) throw AssetError("Font not found: " + path);
    // Held through the load, so two threads asking for the same font do not both load it.
    std::lock_guard lock(mutex);
    if (auto live = cache[file.string()].lock()) return live;
    std::shared_ptr<render::Font> font = render::LoadAssetFont(assets, path);
    cache[file.string()] = font;
    return font;
}

std::shared_ptr<render::Font> Text::DefaultFont(const Assets& assets)
{
    static std::mutex mutex;
    static std::set<std::filesystem::path> failed;
    {
        // The inner scope releases the lock before the load. The handler below locks the same
        // mutex, which would deadlock if it were still held.
        std::lock_guard lock(mutex);
        if (failed.count(assets.Root())) return nullptr;
    }
    try
    {
        return LoadFont(assets, render::DEFAULT_FONT_ASSET);
    }
    catch (const std::exception& e)
    {
        // Said once per asset folder: every text would repeat it each frame.
        std::lock_guard lock(mutex);
        failed.insert(assets.Root());
        Log::Error(std::string("No default font: ") + e.what());
        return nullptr;
    }
}

void Text::Populate(const GraphicContext& context, DrawList& out)
{
    // RichText is a public field that can change without a call, so the mode last parsed with is
    // compared too.
    if (!_parsedValid || _parsedRich != RichText)
    {
        TextMarkup::Parse(_text, RichText ? MarkupMode::Markup : MarkupMode::Literal, _parsed);
        _parsedValid = true;
        _parsedRich = RichText;
    }
    // Cleared before the early returns, so LastLayout shows no old quads when nothing is drawn.
    _result.Glyphs.clear();
    _result.Sprites.clear();
    // The default is stored in Font, so later draws skip the lookup.
    if (!Font) Font = DefaultFont(GetEngine().GetAssets());
    if (!Font) return;
    const glm::vec4 color = FinalColor(TextColor, context);
    if (color.a <= 0.f) return;
    if (_sheetInfos.size() != SpriteSheets.size())
    {
        _sheetInfos.clear();
        // A null sheet still takes a slot, because the layout's sheet number is used as an index
        // into SpriteSheets.
        for (auto& sheet : SpriteSheets)
            _sheetInfos.push_back(sheet ? sheet->Info() : render::SpriteSheetInfo{});
    }
    render::TextLayoutSettings settings;
    settings.RegularFont = Font.get();
    settings.BoldFont = BoldFont.get();
    // Laid out at screen size, so glyphs are baked at the pixels they cover.
    settings.FontSize = FontSize * context.Scale;
    settings.MinFontSize = MinFontSize * context.Scale;
    settings.LineSpacing = LineSpacing;
    settings.Horizontal = Horizontal;
    settings.Vertical = Vertical;
    settings.WordWrap = WordWrap;
    settings.BestFit = BestFit;
    settings.Color = color;
    settings.SpriteSheets = _sheetInfos;
    const Rect& a = context.Area;
    _layout.Build(_parsed, render::TextRect{a.X, a.Y, a.Width, a.Height}, settings, _result);

    for (const render::GlyphQuad& q : _result.Glyphs)
    {
        DrawItem& d = out.Items.emplace_back();
        d.Corners = q.Corners();
        d.Uvs = {glm::vec2(q.Uv.x, q.Uv.w), glm::vec2(q.Uv.x, q.Uv.y), glm::vec2(q.Uv.z, q.Uv.y),
                 glm::vec2(q.Uv.z, q.Uv.w)};
        d.Color = q.Color;
        // The item holds only an address, so the font must outlive the draw list.
        d.Atlas = &q.Source->Atlas();
        d.Clip = context.Clip;
    }
    for (const render::SpriteQuad& q : _result.Sprites)
    {
        const SpriteSheet* sheet = q.Sheet < SpriteSheets.size() ? SpriteSheets[q.Sheet].get() : nullptr;
        // Skips a sprite whose sheet is null or whose index is outside that sheet.
        if (!sheet || q.Index < 0 || static_cast<std::size_t>(q.Index) >= sheet->Sprites.size()) continue;
        const Sprite& sprite = *sheet->Sprites[static_cast<std::size_t>(q.Index)];
        out.Items.push_back(MakeQuad(q.Position, q.Position + q.Size, sprite.Uv(), q.Color, context.Clip));
        out.Items.back().Texture = sprite.Texture.get();
    }
}
} // namespace engine::ui
