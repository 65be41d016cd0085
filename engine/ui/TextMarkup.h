#pragma once

#include <glm/vec4.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui
{
// Inline markup of the game's texts:
//   <sprite=N>  <sprite="atlas" index=N>  <sprite name="x">  <sprite="atlas" name="x">
//   <color=#RRGGBB> <color=#RRGGBBAA> <color=#RGB> <color=red> ... </color>
//   <b> </b>  <i> </i>  <size=N> </size>
//   &lt; &gt; &amp;  for literal angle brackets and ampersands (see Escape)
// Tag and colour names are case-insensitive and values may be quoted. Anything between angle
// brackets that is not one of these tags with a usable value stays in the text as written, so a
// stray "<3" or a typo is visible instead of silently eating text. A closing tag with nothing
// open is dropped.

struct TextStyle
{
    std::optional<glm::vec4> Color; // unset: the label's own colour
    std::optional<float> Size;      // pixels per em; unset: the label's font size
    bool Bold = false;
    bool Italic = false;

    bool operator==(const TextStyle&) const = default;
};

enum class TextRunKind
{
    Text,
    Sprite,
};

// Atlas empty means the label's default sprite sheet. Index is -1 when the sprite is named and
// the layout resolves the name against the sheet.
struct InlineSprite
{
    std::string Atlas;
    int Index = -1;
    std::string Name;

    bool operator==(const InlineSprite&) const = default;
};

struct TextRun
{
    TextRunKind Kind = TextRunKind::Text;
    std::string Text; // UTF-8, tags and escapes already resolved
    InlineSprite Sprite;
    TextStyle Style;
};

struct ParsedText
{
    std::vector<TextRun> Runs;

    // Characters a layout numbers: every code point of the text runs, and one per sprite.
    std::size_t CharacterCount() const;
    // The text with tags removed and sprites left out.
    std::string PlainText() const;
};

enum class MarkupMode
{
    Markup,
    Literal, // what a player typed: shown exactly, tags and all
};

class TextMarkup
{
public:
    static ParsedText Parse(std::string_view text, MarkupMode mode = MarkupMode::Markup);
    // Reuses the runs' storage; for labels re-parsed every frame.
    static void Parse(std::string_view text, MarkupMode mode, ParsedText& out);

    // Makes any text safe to place inside markup: it comes out of Parse exactly as given.
    static std::string Escape(std::string_view text);

    // "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name; nullopt for anything else.
    static std::optional<glm::vec4> ParseColor(std::string_view value);
};
} // namespace engine::ui
