#pragma once

#include <cstddef>
#include <string_view>

namespace engine::ui
{
inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Reads one code point at `pos` and moves past it. Bad or cut-off sequences come back as one
// replacement character per bad byte, so player text never stops the layout.
inline char32_t DecodeUtf8(std::string_view text, std::size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0)
    {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    }
    else
    {
        return REPLACEMENT_CHARACTER;
    }
    std::size_t next = pos;
    for (int i = 0; i < extra; ++i, ++next)
    {
        if (next >= text.size() || (static_cast<unsigned char>(text[next]) & 0xC0) != 0x80)
            return REPLACEMENT_CHARACTER;
        cp = (cp << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return REPLACEMENT_CHARACTER;
    pos = next;
    return cp;
}

// Number of code points, counted the way DecodeUtf8 reads them.
inline std::size_t CountUtf8(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count)
        DecodeUtf8(text, pos);
    return count;
}
} // namespace engine::ui
