// Inspections in the window, from a save whose player (Argentina) has one inspection flying: the running
// list with its fill and the inspect dialog over a tapped unexplored region; the region list opened from
// the top bar. Both panels are large enough that the whole-frame comparison misses neither.
// GLOBKINS_UPDATE_REFERENCES=1 writes the references anew.
#include "app/tests/GameShot.h"
#include "engine/sdl/tests/ScreenshotCompare.h"
#include "engine/testing/TestEngine.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>

namespace
{
const std::filesystem::path FIXTURE = std::filesystem::path(GLOBKINS_TEST_DATA_DIR) / "RegionFlight";

struct Shot
{
    const char* Script;
    const char* Reference;
};

void PrintTo(const Shot& s, std::ostream* os)
{
    *os << s.Script;
}

class RenderRegionFlight : public ::testing::TestWithParam<Shot>
{
};
} // namespace

TEST_P(RenderRegionFlight, MatchesTheReference)
{
    const Shot& s = GetParam();
    engine::testing::TempDir data;
    // The game writes into its data folder: it runs from a copy.
    for (const char* file : {"save.json", "preferences.json"})
        std::filesystem::copy_file(FIXTURE / file, data.Path() / file);
    int status = -1;
    const std::string shot = apptest::RunForShot(data.Path(), (FIXTURE / s.Script).string(), 240, status);
    ASSERT_EQ(status, 0);
    if (shot.empty()) GTEST_SKIP() << "no window";
    engine::sdl::testing::ExpectMatchesReference(shot, (FIXTURE / s.Reference).string(), 540, 960);
}

INSTANTIATE_TEST_SUITE_P(Render, RenderRegionFlight,
                         ::testing::Values(Shot{"dialog.json", "dialog.png"},
                                           Shot{"list.json", "region-list.png"}),
                         [](const auto& info) { return std::string(info.param.Script).substr(0, 4); });
