/*
 * Times one rebuild of a canvas draw list for a panel of 50 rows. CanvasScene builds the rows once
 * through Box, which makes a child object with its rectangle set, and runs a frame before the
 * benchmark asks the scene's CanvasSystem for the list. The scene does not change between
 * iterations and the same DrawList is refilled, so the item and batch counters read after the loop
 * describe the work of a single iteration.
 */
#include "engine/testing/TestEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
using namespace engine;

constexpr const char* FONT = GLOBKINS_ASSETS_DIR "/Fonts/Comfortaa-Regular.ttf";
constexpr int ROWS = 50; // four elements each: 200

// A long list panel: every row a 9-sliced background, a radial timer icon, a label and a button.
struct CanvasScene
{
    testing::TestEngine E{GLOBKINS_ASSETS_DIR};
    std::shared_ptr<render::Font> Font = std::make_shared<render::Font>(FONT);
    std::shared_ptr<ui::Sprite> Frame;
    ui::DrawList List;

    ui::RectTransform* Box(GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 size,
                           glm::vec2 position)
    {
        GameObject* o = E->CreateObject("Element", parent);
        auto* rt = o->AddComponent<ui::RectTransform>();
        rt->AnchorMin = anchorMin;
        rt->AnchorMax = anchorMax;
        rt->SizeDelta = size;
        rt->AnchoredPosition = position;
        return rt;
    }

    CanvasScene()
    {
        auto texture = std::make_shared<render::Image>(64, 64);
        Frame = ui::Sprite::FromTexture(texture);
        // 12 on each side of the 64 by 64 texture leaves a 40 by 40 middle.
        Frame->Border = {12, 12, 12, 12};
        GameObject* root = E->CreateObject("Canvas");
        root->AddComponent<ui::RectTransform>();
        root->AddComponent<ui::Canvas>();
        for (int i = 0; i < ROWS; ++i)
        {
            // Rows start 19 apart with a height of 18, which leaves a gap of one unit: row 0 sits
            // at 10, row 1 at 29 and row 49 at 941.
            auto* row = Box(root, {0, 0}, {1, 0}, {-20, 18}, {0, 10.f + 19.f * i});
            auto* bg = row->Owner().AddComponent<ui::Image>();
            bg->SetSprite(Frame);
            bg->Kind = ui::ImageType::Sliced;

            auto* icon = Box(&row->Owner(), {0, 0.5f}, {0, 0.5f}, {16, 16}, {12, 0})
                             ->Owner()
                             .AddComponent<ui::Image>();
            icon->Kind = ui::ImageType::Filled;
            icon->Method = ui::FillMethod::Radial360;
            // Runs from 0.1 in the first row to 0.884 in the last, so no icon is empty or full and
            // the radial fill ends at a different angle in each row.
            icon->FillAmount = 0.1f + 0.8f * float(i) / ROWS;

            auto* label =
                Box(&row->Owner(), {0, 0}, {1, 1}, {-80, 0}, {0, 0})->Owner().AddComponent<ui::Text>();
            label->Font = Font;
            label->FontSize = 14;
            // The number runs from 1000 to 2813 in steps of 37, so no two labels have the same
            // text.
            label->SetText("Region " + std::to_string(1000 + i * 37));

            auto* button = Box(&row->Owner(), {1, 0.5f}, {1, 0.5f}, {40, 16}, {-24, 0});
            button->Owner().AddComponent<ui::Image>()->SetSprite(Frame);
            button->Owner().AddComponent<ui::Button>();
        }
        E.Frames(1);
    }
};

void BM_CanvasLayoutAndBatch(benchmark::State& state)
{
    CanvasScene scene;
    auto& system = ui::CanvasSystem::Of(*scene.E);
    system.BuildDrawList(scene.List); // warm: glyphs baked, storage grown
    for (auto _ : state)
    {
        system.BuildDrawList(scene.List);
        benchmark::DoNotOptimize(scene.List.Items.data());
    }
    state.counters["items"] = static_cast<double>(scene.List.Items.size());
    state.counters["batches"] = static_cast<double>(scene.List.Batches.size());
}
BENCHMARK(BM_CanvasLayoutAndBatch)->Unit(benchmark::kMicrosecond);
} // namespace
