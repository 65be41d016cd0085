// A player battle in the window over a save with India's capital next to an explored region of
// Bangladesh: the region card with its star rows, a frame of the fight on the globe, and the result panel
// after a won and after a lost attack. The element's own box must match closely, the whole frame within
// the usual tolerance. GLOBKINS_UPDATE_REFERENCES=1 writes the references anew.
#include "app/tests/GameShot.h"
#include "engine/sdl/tests/ScreenshotCompare.h"
#include "engine/testing/TestEngine.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>

namespace
{
const std::string DATA = std::string(GLOBKINS_TEST_DATA_DIR) + "/BattleSave";

struct Box
{
    int X, Y, W, H;
};

struct Shot
{
    const char* Name;
    const char* Save;
    const char* Script;
    int Frames;
    Box Element;
};

void PrintTo(const Shot& s, std::ostream* os)
{
    *os << s.Name;
}

class RenderBattle : public ::testing::TestWithParam<Shot>
{
};
} // namespace

TEST_P(RenderBattle, MatchesTheReference)
{
    const Shot& s = GetParam();
    engine::testing::TempDir data;
    apptest::AcceptTerms(data.Path());
    std::filesystem::copy_file(DATA + "/" + s.Save, data.Path() / "save.json");
    int status = -1;
    const std::string shot = apptest::RunForShot(data.Path(), DATA + "/" + s.Script, s.Frames, status);
    ASSERT_EQ(status, 0);
    if (shot.empty()) GTEST_SKIP() << "no window";
    const std::string reference = DATA + "/" + s.Name + ".png";
    engine::sdl::testing::ExpectMatchesReference(shot, reference, 540, 960);
    if (IsSkipped()) return;
    const Box& b = s.Element;
    EXPECT_LE(engine::sdl::testing::ShareOff(engine::render::Texture::LoadPng(shot),
                                             engine::render::Texture::LoadPng(reference), b.X, b.Y, b.W, b.H),
              0.01);
    if (HasFailure())
        std::filesystem::copy_file(shot, ::testing::TempDir() + "/RenderBattle-" + s.Name + "-actual.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

// The card is the menu at the bottom; the fight stands over Bangladesh; the panel is mid-screen.
INSTANTIATE_TEST_SUITE_P(
    Render, RenderBattle,
    ::testing::Values(Shot{"card", "win.json", "card.json", 150, {20, 614, 500, 330}},
                      Shot{"fight", "win.json", "attack.json", 260, {180, 500, 220, 120}},
                      Shot{"win", "win.json", "attack.json", 480, {60, 410, 420, 260}},
                      Shot{"lose", "lose.json", "attack.json", 480, {60, 410, 420, 260}}),
    [](const auto& info) { return std::string(info.param.Name); });
