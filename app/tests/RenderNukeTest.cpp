// The nuke in the window: the aiming view (the bar, the sight with the aimed country's name, the globe
// zoomed to the region under it) and a frame of the strike with its explosion shown.
// GLOBKINS_UPDATE_REFERENCES=1 writes the references anew.
#include "app/Game.h"
#include "app/tests/PlayerSave.h"
#include "conquest/currency/Wallet.h"
#include "conquest/events/GameplayEventTracker.h"
#include "conquest/nuke/NukeController.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/sdl/tests/ScreenshotCompare.h"
#include "engine/testing/TestEngine.h"
#include "framework/ui/MainPanelBase.h"
#include "framework/ui/NukePanelBase.h"
#include "world/model/GameplayContracts.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Tavrin::Gameplay;

namespace
{
const std::string DATA = GLOBKINS_TEST_DATA_DIR;

std::string Shoot(engine::testing::TestEngine& e, engine::sdl::GlRenderer& renderer, const std::string& name)
{
    const std::string shot = (e.Data.Path() / name).string();
    EXPECT_TRUE(renderer.SaveScreenshot(shot));
    return shot;
}
} // namespace

TEST(RenderNuke, TheAimingViewAndAFrameOfTheStrike)
{
    engine::testing::TestEngine e;
    apptest::SavePlayerCountry(e.Data.Path());
    std::unique_ptr<engine::sdl::SdlWindow> window;
    try
    {
        window = std::make_unique<engine::sdl::SdlWindow>(*e, "Nuke test", 540, 960);
    }
    catch (const engine::sdl::WindowError&)
    {
        GTEST_SKIP() << "no window";
    }
    {
        engine::sdl::GlRenderer renderer(*e);
        e->SetBuildScenes(app::ReadBuildScenes(e->GetAssets()));
        e->LoadScene("Main");
        e.Frames(2);
        auto* entities = e->Find("EntitySystem")->GetComponent<EntitySystem>();
        auto* bus = entities->GetEntityComponent<Controllers::GameplayEventTracker>();
        for (int i = 0; i < 3; ++i)
            bus->OnEventTriggered.Raise("player_fight", {});
        bus->OnEventTriggered.Raise("player_fight_cutscene_end", {});
        e.Clock->Advance(5401s);
        e.Seconds(1.5);
        // The main scene alone has no advert layer: an ad-skip ticket serves the rewarded request.
        Tavrin::Gameplay::Currency::Wallet::Instance()->Set(
            Tavrin::Gameplay::Currency::ResourceType::Advertise_skip, Tavrin::Gameplay::Base::BigNumber(1.f));
        e->FindFirstObjectOfType<Tavrin::UI::MainPanelBase>(true)->NukeButton()->Click();
        ASSERT_TRUE(Controllers::NukeSelection::IsSelecting());
        // The player taps a neighbour; the camera settles on it under the sight.
        auto* registry = e->Find("Planet")
                             ->GetComponent<Planet::PlanetSystem>()
                             ->GetEntityComponent<Planet::CountryHandler>();
        Countries::ICountry* target = registry->GetCountry("PAK");
        registry->SelectCountryAndRegion(target->Key(), target->Capital()->Key());
        e.Seconds(3);
        ASSERT_NE(registry->SelectedRegion(), nullptr);
        engine::sdl::testing::ExpectMatchesReference(Shoot(e, renderer, "aim.png"), DATA + "/Nuke/aim.png",
                                                     540, 960);

        e->FindFirstObjectOfType<Tavrin::UI::NukePanelBase>(true)->ApproveButton()->Click();
        e.Seconds(2.6); // the camera flies in and the explosion shows after two seconds
        engine::sdl::testing::ExpectMatchesReference(Shoot(e, renderer, "strike.png"),
                                                     DATA + "/Nuke/strike.png", 540, 960);
        Controllers::NukeSelection::Reset();
        e->Shutdown();
    }
}
