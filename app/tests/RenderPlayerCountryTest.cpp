// The country choice in the window: the list paged with the flags, the globe turned to a pick, and the
// top panel once the country is approved. GLOBKINS_UPDATE_REFERENCES=1 writes the references anew.
#include "app/tests/GameShot.h"
#include "engine/sdl/tests/ScreenshotCompare.h"
#include "engine/testing/TestEngine.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>

namespace
{
const std::string DATA = GLOBKINS_TEST_DATA_DIR;

struct Shot
{
    const char* Script;
    int Frames;
    const char* Reference;
};

void PrintTo(const Shot& s, std::ostream* os)
{
    *os << s.Script;
}

class RenderPlayerCountry : public ::testing::TestWithParam<Shot>
{
};
} // namespace

TEST_P(RenderPlayerCountry, MatchesTheReference)
{
    const Shot& s = GetParam();
    engine::testing::TempDir data;
    apptest::AcceptTerms(data.Path());
    int status = -1;
    const std::string shot =
        apptest::RunForShot(data.Path(), DATA + "/PlayerCountry/" + s.Script, s.Frames, status);
    ASSERT_EQ(status, 0);
    if (shot.empty()) GTEST_SKIP() << "no window";
    engine::sdl::testing::ExpectMatchesReference(shot, DATA + "/PlayerCountry/" + s.Reference, 540, 960);
}

// The second page of the list; Argentina picked (the globe flies to its capital); Argentina approved.
INSTANTIATE_TEST_SUITE_P(Render, RenderPlayerCountry,
                         ::testing::Values(Shot{"page.json", 90, "page-2.png"},
                                           Shot{"pick.json", 300, "pick.png"},
                                           Shot{"approve.json", 360, "approved.png"}),
                         [](const auto& info) { return std::string(info.param.Script).substr(0, 4); });
