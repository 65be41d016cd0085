/*
 * Checks the rich-text parser by flattening its result into one short string. Describe writes the
 * runs of a ParsedText in a notation that shows kind, content and style together, so a table row
 * can pair a markup string with the exact runs expected from it, and a run that is split or styled
 * wrongly shows up as a string difference. The tests after the table cover what such a row does
 * not: character counts, escaping of typed text, literal mode, reuse of an output object and
 * colour values parsed on their own.
 */
#include "engine/ui/TextMarkup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace engine::ui
{
namespace
{
// Expects channels from 0 to 1, which give two digits each: eight characters and the terminator,
// well inside the buffer.
std::string Hex(const glm::vec4& c)
{
    char buffer[16];
    // Rounds instead of truncating, since a channel such as 128/255 may come back from the
    // multiplication a hair under 128 and would then print as 7F.
    auto byte = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buffer;
}

// 'text' or <atlas:index> / <atlas:name>, then +b +i @RRGGBBAA ^size; runs joined by spaces.
std::string Describe(const ParsedText& parsed)
{
    std::string out;
    for (const TextRun& run : parsed.Runs)
    {
        // The separator goes before a run, so the first one gets none and a text without runs
        // gives an empty string.
        if (!out.empty()) out += ' ';
        // Appended piece by piece: chained operator+ trips a false -Wrestrict in g++ 12 at -O2.
        if (run.Kind == TextRunKind::Text)
        {
            out.append("'").append(run.Text).append("'");
        }
        else
        {
            out.append("<").append(run.Sprite.Atlas).append(":");
            // A name wins over the index: the index is printed just when the name is empty, as in
            // <icons:2> against <icons:coin>.
            out.append(run.Sprite.Name.empty() ? std::to_string(run.Sprite.Index) : run.Sprite.Name)
                .append(">");
        }
        if (run.Style.Bold) out += "+b";
        if (run.Style.Italic) out += "+i";
        // Colour and size are optional, so a run that inherits neither prints no @ or ^ part; that
        // is how the table tells "unset" from a set default.
        if (run.Style.Color) out.append("@").append(Hex(*run.Style.Color));
        // The cast drops a fraction: 20.5 would print as ^20, so this notation suits whole sizes.
        if (run.Style.Size) out.append("^").append(std::to_string(static_cast<int>(*run.Style.Size)));
    }
    return out;
}

struct MarkupCase
{
    const char* Input;
    const char* Expected;
};

class TextMarkupParseTest : public testing::TestWithParam<MarkupCase>
{
};

TEST_P(TextMarkupParseTest, ParsesToRuns)
{
    EXPECT_EQ(Describe(TextMarkup::Parse(GetParam().Input)), GetParam().Expected) << GetParam().Input;
}

// Rows also pin how runs are joined. In "<b><b>x</b>y</b>z" the first closing tag leaves one bold
// level open, so x and y share a style and come out as the single run 'xy'+b, while z starts a new
// one.
INSTANTIATE_TEST_SUITE_P(
    Tags, TextMarkupParseTest,
    testing::Values(
        MarkupCase{"Hello", "'Hello'"}, MarkupCase{"", ""},
        // nesting and the colour stack
        MarkupCase{"<color=red>a<b>b</b></color>c", "'a'@FF0000FF 'b'+b@FF0000FF 'c'"},
        MarkupCase{"<color=red>r<color=#00FF00>g</color>r</color>", "'r'@FF0000FF 'g'@00FF00FF 'r'@FF0000FF"},
        MarkupCase{"<b><i>x</b>y</i>", "'x'+b+i 'y'+i"}, MarkupCase{"<b><b>x</b>y</b>z", "'xy'+b 'z'"},
        MarkupCase{"<size=20>x</size>y", "'x'^20 'y'"},
        // case and value forms
        MarkupCase{"<COLOR=RED>x</Color><B>y</b>", "'x'@FF0000FF 'y'+b"},
        MarkupCase{"<color=#f0a>x", "'x'@FF00AAFF"}, MarkupCase{"<color=#11223380>x", "'x'@11223380"},
        MarkupCase{"<color=\"#FF0000\">x", "'x'@FF0000FF"}, MarkupCase{"<color=Gray>x", "'x'@808080FF"},
        // what is not a tag we know stays text
        MarkupCase{"<u>x</u>", "'<u>x</u>'"}, MarkupCase{"<color=nope>x", "'<color=nope>x'"},
        MarkupCase{"<color=#12345>x", "'<color=#12345>x'"}, MarkupCase{"<size=abc>x", "'<size=abc>x'"},
        MarkupCase{"<size=-3>x", "'<size=-3>x'"}, MarkupCase{"<b=1>x", "'<b=1>x'"},
        MarkupCase{"a < b > c", "'a < b > c'"}, MarkupCase{"<3 you", "'<3 you'"}, MarkupCase{"x<", "'x<'"},
        MarkupCase{"<<b>y", "'<' 'y'+b"}, MarkupCase{"<color=\"red>x", "'<color=\"red>x'"},
        // closing what was never opened is dropped
        MarkupCase{"</b></color>x</size></i>", "'x'"}, MarkupCase{"<b>x", "'x'+b"},
        // sprites; whether the index exists is the layout's business
        MarkupCase{"<sprite=3>", "<:3>"}, MarkupCase{"<SPRITE=0>", "<:0>"},
        MarkupCase{"<sprite=\"icons\" index=0>", "<icons:0>"},
        MarkupCase{"<sprite=icons index=2>", "<icons:2>"}, MarkupCase{"<sprite name=\"coin\">", "<:coin>"},
        MarkupCase{"<sprite='icons' name='coin'>", "<icons:coin>"},
        MarkupCase{"<sprite=99><sprite=-1>", "<:99> <:-1>"}, MarkupCase{"<sprite=abc>", "'<sprite=abc>'"},
        MarkupCase{"<sprite=\"icons\">", "'<sprite=\"icons\">'"}, MarkupCase{"<sprite>", "'<sprite>'"},
        MarkupCase{"+{0} <sprite=0>/s", "'+{0} ' <:0> '/s'"},
        MarkupCase{"<color=red></color><color=green>+1<sprite=3></color>", "'+1'@00FF00FF <:3>@00FF00FF"},
        // escapes
        MarkupCase{"&lt;b&gt;", "'<b>'"}, MarkupCase{"a & b &AMP; &amp", "'a & b & &amp'"},
        MarkupCase{"<b>h\xC3\xA9llo</b>\xE2\x98\x85", "'h\xC3\xA9llo'+b '\xE2\x98\x85'"}));

TEST(TextMarkupTest, CountsCharactersByCodePointWithSpritesAsOne)
{
    // The accented letter takes two bytes and the star three, yet each counts once: five letters,
    // one sprite and one star make 7.
    const ParsedText parsed = TextMarkup::Parse("<b>h\xC3\xA9llo</b><sprite=1>\xE2\x98\x85");
    EXPECT_EQ(parsed.CharacterCount(), 7u);
    // The sprite adds to the count but leaves nothing in the plain text.
    EXPECT_EQ(parsed.PlainText(), "h\xC3\xA9llo\xE2\x98\x85");
}

TEST(TextMarkupTest, EscapedPlayerTextComesBackUnchangedAndUnstyled)
{
    for (const char* typed : {"<b>bold</b>", "&lt;", "<sprite=1>", "a<color=red>b", "&amp;&", "<", ">", "",
                              "h\xC3\xA9llo <3", "</color></b>"})
    {
        // The red wrapper makes a leak visible: if a typed "</color></b>" were still read as tags,
        // it would vanish from the text and close the wrapper early.
        const ParsedText parsed = TextMarkup::Parse("<color=red>" + TextMarkup::Escape(typed) + "</color>");
        EXPECT_EQ(parsed.PlainText(), typed);
        // Empty input yields no run at all, hence "at most one" here and the check before Runs[0]
        // is read.
        ASSERT_LE(parsed.Runs.size(), 1u) << typed;
        if (!parsed.Runs.empty())
        {
            EXPECT_EQ(parsed.Runs[0].Kind, TextRunKind::Text);
            EXPECT_EQ(parsed.Runs[0].Style.Color, glm::vec4(1, 0, 0, 1)) << typed;
            EXPECT_FALSE(parsed.Runs[0].Style.Bold) << typed;
        }
    }
}

TEST(TextMarkupTest, LiteralModeKeepsTagsAndEscapesAsTyped)
{
    const ParsedText parsed = TextMarkup::Parse("<b>x</b>&lt;<sprite=1>", MarkupMode::Literal);
    EXPECT_EQ(Describe(parsed), "'<b>x</b>&lt;<sprite=1>'");
    EXPECT_TRUE(TextMarkup::Parse("", MarkupMode::Literal).Runs.empty());
}

TEST(TextMarkupTest, ParseReusesOutputWithoutKeepingOldRuns)
{
    ParsedText parsed;
    // Leaves three runs behind, so anything the second call failed to clear would appear in the
    // description.
    TextMarkup::Parse("<b>a</b>b<sprite=1>", MarkupMode::Markup, parsed);
    TextMarkup::Parse("c", MarkupMode::Markup, parsed);
    EXPECT_EQ(Describe(parsed), "'c'");
}

TEST(TextMarkupTest, ColorValues)
{
    EXPECT_EQ(TextMarkup::ParseColor("#FFF"), glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(TextMarkup::ParseColor("grey"), TextMarkup::ParseColor("GRAY"));
    // Rejected forms include a bare #, a non-hex digit, four or nine digits, an unknown name and
    // hex digits without the leading #.
    for (const char* bad : {"", "#", "#GG0000", "#1234", "#123456789", "reddish", "FF0000"})
        EXPECT_FALSE(TextMarkup::ParseColor(bad).has_value()) << bad;
}
} // namespace
} // namespace engine::ui
