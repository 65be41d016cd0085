// The game over a save in which a few regions of India and Bangladesh are explored and built up, zoomed in
// by the script until the small globkins show: the picture has their globkins and buildings standing.
// GLOBKINS_UPDATE_REFERENCES=1 writes the reference anew.
#include "app/tests/GameShot.h"
#include "engine/sdl/tests/ScreenshotCompare.h"
#include "engine/testing/TestEngine.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace
{
const std::string DATA = GLOBKINS_TEST_DATA_DIR;

std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST(RenderExploredSave, ExploredRegionsShowTheirGlobkinsAndBuildings)
{
    const std::filesystem::path fixture = DATA + "/ExploredSave";
    const std::string committed = Read(fixture / "save.json");
    engine::testing::TempDir data;
    // The game writes into its data folder: it runs from a copy.
    std::filesystem::copy(fixture, data.Path(), std::filesystem::copy_options::recursive);
    int status = -1;
    const std::string shot = apptest::RunForShot(data.Path(), DATA + "/ExploredZoomIn.json", 120, status);
    ASSERT_EQ(status, 0);
    if (shot.empty()) GTEST_SKIP() << "no window";
    const std::string reference = DATA + "/ExploredSave-globe.png";
    engine::sdl::testing::ExpectMatchesReference(shot, reference, 540, 960);
    // The globkins and buildings are a small share of the whole picture: the box around the explored
    // regions must match on its own.
    EXPECT_LE(engine::sdl::testing::ShareOff(engine::render::Texture::LoadPng(shot),
                                             engine::render::Texture::LoadPng(reference), 130, 410, 170, 120),
              0.01);
    if (HasFailure())
        std::filesystem::copy_file(shot, ::testing::TempDir() + "/RenderExploredSave-actual.png",
                                   std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(Read(fixture / "save.json"), committed) << "the committed save stays as it is";
}
