// The upgrade menu of an own region and the marks over the globkins whose region can buy a building,
// in the window over the explored save. GLOBKINS_UPDATE_REFERENCES=1 writes the references anew.
#include "app/tests/GameShot.h"
#include "engine/sdl/tests/ScreenshotCompare.h"
#include "engine/storage/SaveFile.h"
#include "engine/testing/TestEngine.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{
const std::string DATA = GLOBKINS_TEST_DATA_DIR;

// A copy of the explored save (the game writes into its data folder), optionally with soft currency.
void ExploredSave(const std::filesystem::path& to, float soft)
{
    std::filesystem::copy(DATA + "/ExploredSave", to, std::filesystem::copy_options::recursive);
    if (soft <= 0) return;
    auto amount = [](float v) {
        return engine::Value(engine::Value::Map{{"number", v}, {"prefixIndex", 0}, {"textFormat", ""}});
    };
    engine::SaveFile::Open(to / "save.json")
        ->Set("Slot0_Wallet", engine::Value(engine::Value::List{amount(soft), amount(0), amount(0)}));
}

void Shoot(float soft, const std::string& script, int frames, const std::string& reference)
{
    engine::testing::TempDir data;
    ExploredSave(data.Path(), soft);
    int status = -1;
    const std::string shot = apptest::RunForShot(data.Path(), script, frames, status);
    ASSERT_EQ(status, 0);
    if (shot.empty()) GTEST_SKIP() << "no window";
    engine::sdl::testing::ExpectMatchesReference(shot, reference, 540, 960);
}
} // namespace

// Zoomed in, a tap on an explored region of India's: its buildings with their stars, income and prices,
// the advert buttons of the rows the wallet cannot pay, the defence caption.
TEST(RenderUpgrades, TheMenuOfAnOwnRegion)
{
    Shoot(0, DATA + "/Upgrades/menu.json", 240, DATA + "/Upgrades/menu.png");
}

// With money enough for a city level, a mark over each explored globkin of India's in view.
TEST(RenderUpgrades, MarksOverTheGlobkinsThatCanUpgrade)
{
    Shoot(5000, DATA + "/ExploredZoomIn.json", 180, DATA + "/Upgrades/marks.png");
}
