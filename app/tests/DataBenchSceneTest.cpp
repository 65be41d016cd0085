// The bench scene is what the frame statistics are measured on: it must keep the load they promise.
#include "engine/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Graphic.h"

#include <gtest/gtest.h>

TEST(DataBenchSceneTest, HoldsTheTrianglesLinesAndCanvasTheStatisticsAreQuotedFor)
{
    engine::testing::TestEngine e;
    engine::LogCapture log;
    e->LoadScene("Bench");
    e.Frames(1);

    // Each sub-mesh is counted as a triangle list, three entries to a triangle, so 300 entries add
    // 100. The sum runs over the filters, so a mesh shared by two of them counts twice, as it is
    // drawn twice.
    std::size_t triangles = 0;
    for (auto* filter : e->FindObjectsOfType<engine::render::MeshFilter>())
        for (const auto& sub : filter->SharedMesh->SubMeshes)
            triangles += sub.size() / 3;
    EXPECT_GE(triangles, 50000u);
    std::size_t loops = 0;
    for (auto* line : e->FindObjectsOfType<engine::render::LineRenderer>())
        loops += line->Loop() ? 1 : 0;
    EXPECT_EQ(loops, 550u);

    EXPECT_EQ(e->FindObjectsOfType<engine::ui::Graphic>().size(), 200u);
    engine::ui::DrawList list;
    e->System<engine::ui::CanvasSystem>().BuildDrawList(list);
    // Items with an atlas are counted as glyphs, the rest of the list is passed over. The 2000 is
    // therefore a count of characters, not of text objects, and a changed label in the scene moves
    // it.
    std::size_t glyphs = 0;
    for (const auto& item : list.Items)
        glyphs += item.Atlas ? 1 : 0;
    EXPECT_EQ(glyphs, 2000u);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
}
