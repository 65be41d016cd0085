/*
 * Turns marked-up text into runs, each with one style or one sprite, and offers the matching
 * escape and the colour parser. The scan goes left to right and gathers plain characters in a
 * buffer. A tag is cut out, read and applied, and only if all of that succeeds does the scan move
 * past it; otherwise its '<' becomes plain text. Open tags live in counters and stacks, and the
 * buffer is flushed before they change, so text gets the style it was written under.
 */
#include "engine/ui/TextMarkup.h"

#include "engine/ui/Utf8.h"

#include <array>
#include <charconv>

namespace engine::ui
{
namespace
{
// ASCII only and independent of locale, so the bytes of UTF-8 characters pass through unchanged.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// A line break does not count, so it cannot separate the parts of a tag.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}
// Digits are left out, so "<3" has no name and stays text.
bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
}

struct NamedColor
{
    std::string_view Name;
    glm::vec4 Value;
};

// Channels run from 0 to 1. The array size must match the entries: a spare slot would have an
// empty name, which an empty quoted value would match in ParseColor.
constexpr std::array<NamedColor, 12> NAMED_COLORS = {{
    {"white", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"black", {0.0f, 0.0f, 0.0f, 1.0f}},
    {"red", {1.0f, 0.0f, 0.0f, 1.0f}},
    {"green", {0.0f, 1.0f, 0.0f, 1.0f}},
    {"blue", {0.0f, 0.0f, 1.0f, 1.0f}},
    {"yellow", {1.0f, 1.0f, 0.0f, 1.0f}},
    {"orange", {1.0f, 165.0f / 255.0f, 0.0f, 1.0f}},
    {"purple", {160.0f / 255.0f, 32.0f / 255.0f, 240.0f / 255.0f, 1.0f}},
    {"grey", {0.5f, 0.5f, 0.5f, 1.0f}},
    {"gray", {0.5f, 0.5f, 0.5f, 1.0f}},
    {"cyan", {0.0f, 1.0f, 1.0f, 1.0f}},
    {"magenta", {1.0f, 0.0f, 1.0f, 1.0f}},
}};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The whole value must be a number: "12x" fails, as do a leading space, a plus sign and a number
// too big for int. The output may already be written when this returns false, as with 12 here.
bool ParseInt(std::string_view value, int& out)
{
    const char* end = value.data() + value.size();
    auto [ptr, ec] = std::from_chars(value.data(), end, out);
    return ec == std::errc{} && ptr == end && !value.empty();
}

bool ParseFloat(std::string_view value, float& out)
{
    const char* end = value.data() + value.size();
    auto [ptr, ec] = std::from_chars(value.data(), end, out);
    return ec == std::errc{} && ptr == end && !value.empty();
}

// One tag between '<' and '>': name, optional "=value", then "key=value" attributes.
struct Tag
{
    bool Closing = false;
    // The views point into the text being parsed, so a Tag must not outlive it.
    std::string_view Name;
    // Unset means there was no '=', which differs from an empty quoted value.
    std::optional<std::string_view> Value;
    // Lets Sprite accept <sprite=3> but leave <sprite="3"> as text.
    bool ValueQuoted = false;
    std::vector<std::pair<std::string_view, std::string_view>> Attributes;

    std::optional<std::string_view> Attribute(std::string_view key) const
    {
        // The first of repeated keys wins.
        for (const auto& [k, v] : Attributes)
            if (EqualsNoCase(k, key)) return v;
        return std::nullopt;
    }
};

// Reads a tag body once, from front to back. After a failed Read the tag may be half filled and
// must be dropped.
class TagReader
{
public:
    explicit TagReader(std::string_view body) : _body(body) {}

    // No space is allowed before the name, so "a < b > c" stays text.
    bool Read(Tag& tag)
    {
        if (Peek() == '/')
        {
            tag.Closing = true;
            ++_pos;
        }
        tag.Name = ReadName();
        if (tag.Name.empty()) return false;
        SkipSpaces();
        if (Peek() == '=')
        {
            ++_pos;
            tag.ValueQuoted = IsQuote(Peek());
            std::string_view value;
            if (!ReadValue(value)) return false;
            tag.Value = value;
        }
        // Succeeds only at the exact end of the body, so leftovers such as the "x" in "<b x>"
        // reject the tag. For sprite="ui" index=4 the result is the name sprite, the quoted value
        // ui and one attribute, index with 4.
        while (true)
        {
            SkipSpaces();
            if (_pos == _body.size()) return true;
            const std::string_view key = ReadName();
            SkipSpaces();
            if (key.empty() || Peek() != '=') return false;
            ++_pos;
            std::string_view value;
            if (!ReadValue(value)) return false;
            tag.Attributes.emplace_back(key, value);
        }
    }

private:
    static bool IsQuote(char c) { return c == '"' || c == '\''; }
    // The zero character stands for the end, so callers can compare without a bounds check.
    char Peek() const { return _pos < _body.size() ? _body[_pos] : '\0'; }
    void SkipSpaces()
    {
        while (_pos < _body.size() && IsSpace(_body[_pos]))
            ++_pos;
    }
    std::string_view ReadName()
    {
        const std::size_t start = _pos;
        while (_pos < _body.size() && IsNameChar(_body[_pos]))
            ++_pos;
        return _body.substr(start, _pos - start);
    }
    bool ReadValue(std::string_view& value)
    {
        SkipSpaces();
        // A quoted value ends at the same kind of quote, may hold spaces and may be empty. An
        // unquoted one ends at a space or the end of the body and must not be empty.
        if (IsQuote(Peek()))
        {
            const char quote = _body[_pos++];
            const std::size_t close = _body.find(quote, _pos);
            if (close == std::string_view::npos) return false;
            value = _body.substr(_pos, close - _pos);
            _pos = close + 1;
            return true;
        }
        const std::size_t start = _pos;
        while (_pos < _body.size() && !IsSpace(_body[_pos]))
            ++_pos;
        value = _body.substr(start, _pos - start);
        return !value.empty();
    }

    std::string_view _body;
    std::size_t _pos = 0;
};

struct Entity
{
    std::string_view Code;
    char Value;
};
// Must include everything Escape writes, or escaped text would not come back unchanged.
constexpr std::array<Entity, 3> ENTITIES = {{{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}}};

// Meant for one text: tags left open stay in its counters and stacks, so a second Run would start
// with them.
class MarkupParser
{
public:
    explicit MarkupParser(ParsedText& out) : _out(out) {}

    void Run(std::string_view text)
    {
        std::size_t pos = 0;
        while (pos < text.size())
        {
            const char c = text[pos];
            // Both helpers either move pos and return true or leave pos alone, so a refused '<' or
            // '&' is copied as it stands.
            if (c == '<' && TryTag(text, pos)) continue;
            if (c == '&' && TryEntity(text, pos)) continue;
            _buffer.push_back(c);
            ++pos;
        }
        FlushText();
    }

private:
    bool TryEntity(std::string_view text, std::size_t& pos)
    {
        for (const Entity& entity : ENTITIES)
        {
            if (EqualsNoCase(text.substr(pos, entity.Code.size()), entity.Code))
            {
                // The result goes to the buffer and is not scanned again, so "&amp;lt;" becomes
                // the text "&lt;" and not '<'.
                _buffer.push_back(entity.Value);
                pos += entity.Code.size();
                return true;
            }
        }
        return false;
    }

    bool TryTag(std::string_view text, std::size_t& pos)
    {
        // The first '>' ends the tag even inside quotes, so a quoted value cannot contain one.
        const std::size_t close = text.find('>', pos + 1);
        if (close == std::string_view::npos) return false;
        const std::string_view body = text.substr(pos + 1, close - pos - 1);
        // In "a < b <i>" the first '<' would reach to the '>' of the real tag. Refusing it keeps
        // it as text and lets <i> have its own turn.
        if (body.find('<') != std::string_view::npos) return false;
        Tag tag;
        if (!TagReader(body).Read(tag) || !Apply(tag)) return false;
        pos = close + 1;
        return true;
    }

    // Each value is checked before Change runs, so a refused tag leaves the buffer and the styles
    // untouched.
    bool Apply(const Tag& tag)
    {
        if (tag.Closing) return Close(tag);
        const bool bare = !tag.Value && tag.Attributes.empty();
        if (EqualsNoCase(tag.Name, "b") && bare) return Change([this] { ++_bold; });
        if (EqualsNoCase(tag.Name, "i") && bare) return Change([this] { ++_italic; });
        if (EqualsNoCase(tag.Name, "color") && tag.Value && tag.Attributes.empty())
        {
            const auto color = TextMarkup::ParseColor(*tag.Value);
            return color && Change([&] { _colors.push_back(*color); });
        }
        if (EqualsNoCase(tag.Name, "size") && tag.Value && tag.Attributes.empty())
        {
            float size = 0.0f;
            return ParseFloat(*tag.Value, size) && size > 0.0f && Change([&] { _sizes.push_back(size); });
        }
        if (EqualsNoCase(tag.Name, "sprite")) return Sprite(tag);
        return false;
    }

    bool Close(const Tag& tag)
    {
        if (tag.Value || !tag.Attributes.empty()) return false;
        // Stops at zero: after a stray closing tag, a count of -1 would make the next <b> reach
        // only 0 and not show bold. Each kind of tag is tracked apart, so overlapping tags such as
        // <b><i></b></i> work.
        if (EqualsNoCase(tag.Name, "b")) return Change([this] { _bold = _bold > 0 ? _bold - 1 : 0; });
        if (EqualsNoCase(tag.Name, "i")) return Change([this] { _italic = _italic > 0 ? _italic - 1 : 0; });
        if (EqualsNoCase(tag.Name, "color")) return Change([this] { PopBack(_colors); });
        if (EqualsNoCase(tag.Name, "size")) return Change([this] { PopBack(_sizes); });
        return false;
    }

    // <sprite=N>, <sprite="atlas" index=N>, <sprite name="x">, <sprite="atlas" name="x">
    bool Sprite(const Tag& tag)
    {
        InlineSprite sprite;
        const auto index = tag.Attribute("index");
        const auto name = tag.Attribute("name");
        // An index and a name together could point to different sprites, so the tag is refused.
        if (index && name) return false;
        if (index || name)
        {
            if (tag.Value) sprite.Atlas = std::string(*tag.Value);
            if (index && !ParseInt(*index, sprite.Index)) return false;
            if (name) sprite.Name = std::string(*name);
        }
        else if (!tag.Value || tag.ValueQuoted || !ParseInt(*tag.Value, sprite.Index))
        {
            return false;
        }
        // Comes after the last check, and before the sprite's run is added so that earlier text
        // stays ahead of it.
        FlushText();
        TextRun& run = _out.Runs.emplace_back();
        run.Kind = TextRunKind::Sprite;
        run.Sprite = std::move(sprite);
        run.Style = Current();
        return true;
    }

    template <typename F> bool Change(F&& change)
    {
        // Must come before the change: in "a<b>b" the "a" is written out plain and only then does
        // bold begin.
        FlushText();
        change();
        return true;
    }

    template <typename T> static void PopBack(std::vector<T>& stack)
    {
        // Calling pop_back on an empty vector is undefined.
        if (!stack.empty()) stack.pop_back();
    }

    TextStyle Current() const
    {
        TextStyle style;
        // The innermost open tag wins, and closing it brings back the one around it: blue inside
        // red returns to red.
        if (!_colors.empty()) style.Color = _colors.back();
        if (!_sizes.empty()) style.Size = _sizes.back();
        style.Bold = _bold > 0;
        style.Italic = _italic > 0;
        return style;
    }

    void FlushText()
    {
        if (_buffer.empty()) return;
        const TextStyle style = Current();
        // Joins text whose style ended up the same: "a<b></b>b" becomes the single run "ab". A
        // sprite run in between prevents this.
        if (!_out.Runs.empty() && _out.Runs.back().Kind == TextRunKind::Text &&
            _out.Runs.back().Style == style)
        {
            _out.Runs.back().Text += _buffer;
        }
        else
        {
            TextRun& run = _out.Runs.emplace_back();
            run.Text = _buffer;
            run.Style = style;
        }
        _buffer.clear();
    }

    ParsedText& _out;
    std::string _buffer;
    std::vector<glm::vec4> _colors;
    std::vector<float> _sizes;
    int _bold = 0;
    int _italic = 0;
};
} // namespace

std::size_t ParsedText::CharacterCount() const
{
    std::size_t count = 0;
    for (const TextRun& run : Runs)
        count += run.Kind == TextRunKind::Sprite ? 1 : CountUtf8(run.Text);
    return count;
}

std::string ParsedText::PlainText() const
{
    std::string text;
    for (const TextRun& run : Runs)
        if (run.Kind == TextRunKind::Text) text += run.Text;
    return text;
}

ParsedText TextMarkup::Parse(std::string_view text, MarkupMode mode)
{
    ParsedText out;
    Parse(text, mode, out);
    return out;
}

void TextMarkup::Parse(std::string_view text, MarkupMode mode, ParsedText& out)
{
    // Old runs go first, so the text must not be a view into them.
    out.Runs.clear();
    if (mode == MarkupMode::Literal)
    {
        if (!text.empty()) out.Runs.emplace_back().Text = std::string(text);
        return;
    }
    MarkupParser(out).Run(text);
}

// Works on single bytes, which is enough because these three characters never occur inside a
// longer UTF-8 sequence. "<b>" becomes "&lt;b&gt;".
std::string TextMarkup::Escape(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
    {
        switch (c)
        {
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '&':
            escaped += "&amp;";
            break;
        default:
            escaped.push_back(c);
        }
    }
    return escaped;
}

std::optional<glm::vec4> TextMarkup::ParseColor(std::string_view value)
{
    for (const NamedColor& named : NAMED_COLORS)
        if (EqualsNoCase(value, named.Name)) return named.Value;
    if (value.empty() || value[0] != '#') return std::nullopt;
    const std::string_view hex = value.substr(1);
    std::array<int, 8> digits{};
    // Stops at eight digits to stay inside the array; longer input is refused by the length switch
    // below.
    for (std::size_t i = 0; i < hex.size() && i < digits.size(); ++i)
        if ((digits[i] = HexDigit(hex[i])) < 0) return std::nullopt;
    auto channel = [](int high, int low) { return static_cast<float>(high * 16 + low) / 255.0f; };
    switch (hex.size())
    {
    // Each digit is doubled, so "#F80" means the same as "#FF8800": F gives 15 * 16 + 15 = 255 and
    // 8 gives 136.
    case 3:
        return glm::vec4(channel(digits[0], digits[0]), channel(digits[1], digits[1]),
                         channel(digits[2], digits[2]), 1.0f);
    case 6:
        return glm::vec4(channel(digits[0], digits[1]), channel(digits[2], digits[3]),
                         channel(digits[4], digits[5]), 1.0f);
    // The last pair is alpha: 80 gives 128 / 255, about half.
    case 8:
        return glm::vec4(channel(digits[0], digits[1]), channel(digits[2], digits[3]),
                         channel(digits[4], digits[5]), channel(digits[6], digits[7]));
    default:
        return std::nullopt;
    }
}
} // namespace engine::ui
