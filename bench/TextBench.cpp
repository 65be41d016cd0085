/*
 * Times the layout of a fixed set of labels, once with their markup parsed beforehand and once
 * with parsing repeated in every iteration, so the gap between the two figures is the cost of
 * parsing. Both benchmarks build a Canvas and run one untimed pass before measuring. Text, parsed
 * form and result of a label share one index across three vectors.
 */
#include "engine/render/TextLayout.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace engine;

constexpr const char* COMFORTAA = GLOBKINS_ASSETS_DIR "/Fonts/Comfortaa-Regular.ttf";
constexpr const char* DEJAVU_SANS = GLOBKINS_ASSETS_DIR "/Fonts/DejaVuSans.ttf";
constexpr int LABELS = 200;

// A busy canvas: 200 labels of about ten characters, a fifth of them with colour and an icon.
std::vector<std::string> CanvasTexts()
{
    std::vector<std::string> texts;
    for (int i = 0; i < LABELS; ++i)
    {
        // Runs from 1000 at i = 0 to 8363 at i = 199, so the number has four digits in each label
        // and the text lengths stay even.
        const std::string number = std::to_string(1000 + i * 37);
        if (i % 5 == 0)
            texts.push_back("<color=green>+" + number + ".5K</color><sprite=3>");
        else if (i % 5 == 1)
            texts.push_back("Lvl " + number + " up");
        else
            texts.push_back("Region " + number);
    }
    return texts;
}

// Settings points at this object's own Font, so a Canvas has to stay where it was built: a copy's
// settings would still refer to the first one's font.
struct Canvas
{
    render::Font Font{COMFORTAA};
    // Eight sprites, so the index 3 used by the labels lies within the sheet.
    std::vector<render::SpriteSheetInfo> Sheets{{"icons", std::vector<render::SpriteInfo>(8)}};
    render::TextLayoutSettings Settings;
    std::vector<std::string> Texts = CanvasTexts();
    std::vector<ui::ParsedText> Parsed;
    // The braces give a size here, not an element: 200 default results, reused by each pass.
    std::vector<render::TextLayoutResult> Results{LABELS};
    render::TextLayout Layout;

    Canvas()
    {
        Font.AddFallback(DEJAVU_SANS);
        Settings.RegularFont = &Font;
        Settings.FontSize = 28.0f;
        Settings.Horizontal = render::HorizontalAlignment::Center;
        Settings.Vertical = render::VerticalAlignment::Middle;
        Settings.SpriteSheets = Sheets;
        for (const std::string& text : Texts)
            Parsed.push_back(ui::TextMarkup::Parse(text));
    }

    std::size_t LayOutAll()
    {
        std::size_t glyphs = 0;
        for (int i = 0; i < LABELS; ++i)
        {
            Layout.Build(Parsed[i], {0.0f, 0.0f, 240.0f, 60.0f}, Settings, Results[i]);
            glyphs += Results[i].Glyphs.size() + Results[i].Sprites.size();
        }
        return glyphs;
    }
};

void BM_TextLayoutCanvas(benchmark::State& state)
{
    Canvas canvas;
    std::size_t glyphs = canvas.LayOutAll(); // warms the atlas, as a running game has
    for (auto _ : state)
    {
        glyphs = canvas.LayOutAll();
        benchmark::DoNotOptimize(glyphs);
    }
    state.counters["glyphs"] = static_cast<double>(glyphs);
}
BENCHMARK(BM_TextLayoutCanvas)->Unit(benchmark::kMicrosecond);

// Labels whose text changed this frame are parsed again too.
void BM_TextParseAndLayoutCanvas(benchmark::State& state)
{
    Canvas canvas;
    std::size_t glyphs = canvas.LayOutAll();
    for (auto _ : state)
    {
        // All 200 labels are parsed again, into the same Parsed entries that LayOutAll reads next,
        // so parsing has to come first.
        for (int i = 0; i < LABELS; ++i)
            ui::TextMarkup::Parse(canvas.Texts[i], ui::MarkupMode::Markup, canvas.Parsed[i]);
        glyphs = canvas.LayOutAll();
        benchmark::DoNotOptimize(glyphs);
    }
    state.counters["glyphs"] = static_cast<double>(glyphs);
}
BENCHMARK(BM_TextParseAndLayoutCanvas)->Unit(benchmark::kMicrosecond);
} // namespace
