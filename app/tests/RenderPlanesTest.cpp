// A plane over the globe and the gameplay log as the window draws them: the plane carried from India's
// capital towards China's, three lines in the log with their countries in colour, and an upgrade's label
// over the capital.
// GLOBKINS_UPDATE_REFERENCES=1 writes the reference anew.
#include "app/Game.h"
#include "app/tests/PlayerSave.h"
#include "conquest/events/GameplayEventTracker.h"
#include "conquest/planes/PlaneCreator.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/sdl/tests/ScreenshotCompare.h"
#include "engine/testing/TestEngine.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace Tavrin::Gameplay;

TEST(RenderPlanes, APlaneFliesOverTheGlobeBesideTheLog)
{
    engine::testing::TestEngine E;
    std::unique_ptr<engine::sdl::SdlWindow> window;
    try
    {
        window = std::make_unique<engine::sdl::SdlWindow>(*E, "Planes test", 540, 960);
    }
    catch (const engine::sdl::WindowError&)
    {
        GTEST_SKIP() << "no window";
    }
    const std::string shot = (E.Data.Path() / "shot.png").string();
    {
        engine::sdl::GlRenderer renderer(*E);
        E->SetBuildScenes(app::ReadBuildScenes(E->GetAssets()));
        apptest::SavePlayerCountry(E.Data.Path());
        E->LoadScene("Main");
        E.Frames(2);
        auto* entities = E->Find("EntitySystem")->GetComponent<EntitySystem>();
        auto* planes = entities->GetEntityComponent<Controllers::PlaneCreator>();
        planes->SetIsTicking(false);
        auto* planet = E->Find("Planet")->GetComponent<Planet::PlanetSystem>();
        auto* registry = planet->GetEntityComponent<Planet::CountryHandler>();
        Countries::ICountry* india = registry->GetCountry("IND");
        Countries::ICountry* china = registry->GetCountry("CHN");
        // From Delhi towards Beijing, across the view.
        Countries::IRegion* target = china->Capital().get();
        ASSERT_NE(planes->SendPlane(*india->Capital(), *target), nullptr);

        auto& bus = entities->GetEntityComponent<Controllers::GameplayEventTracker>()->OnEventTriggered;
        bus.Raise("conquer",
                  {static_cast<Countries::ICountry*>(china), static_cast<Countries::ICountry*>(india)});
        bus.Raise("region_inspected", {static_cast<Countries::ICountry*>(china), china->Capital().get()});
        bus.Raise("shoot_down_plane");
        E.Seconds(1.25);
        // And a label over the capital, half way through its life.
        Countries::IRegion* capital = india->Capital().get();
        Countries::IUnit* infantry = capital->Armies()[0].get();
        bus.Raise("army_upgrade", {infantry->Key(), infantry, capital});
        E.Seconds(0.25);
        ASSERT_TRUE(renderer.SaveScreenshot(shot));
    }
    const std::string reference = std::string(GLOBKINS_TEST_DATA_DIR) + "/PlaneAndLog.png";
    engine::sdl::testing::ExpectMatchesReference(shot, reference, 540, 960);
    if (HasFailure())
        std::filesystem::copy_file(shot, ::testing::TempDir() + "/RenderPlanes-actual.png",
                                   std::filesystem::copy_options::overwrite_existing);
}
