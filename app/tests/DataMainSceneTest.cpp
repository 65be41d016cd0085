// The committed scenes run with every layer linked, as the game does.
#include "app/Game.h"
#include "app/tests/PlayerSave.h"
#include "conquest/computer/AIBattleHandler.h"
#include "conquest/computer/ArmyRestorer.h"
#include "conquest/hud/UIHandler.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Text.h"
#include "framework/camera/CameraController.h"
#include "framework/camera/CameraMovementComponent.h"
#include "framework/runtime/GlobalTickSystem.h"
#include "framework/states/GameStateHandler.h"
#include "world/borders/CountryBorderGroup.h"
#include "world/effects/RebellionVisual.h"
#include "world/model/GameplayContracts.h"
#include "world/model/Rebel.h"
#include "world/planet/PlanetSaveSubject.h"
#include "world/planet/PlanetSystem.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The expected label is read from the start entry of the state graph, so a renamed start state
// needs no change here. What is checked is that the label was already listening when that state
// was announced.
TEST(DataMainSceneTest, LoadsWithoutErrorsAndTheDebugLabelHearsTheFirstState)
{
    engine::testing::TestEngine e;
    e->SetBuildScenes(app::ReadBuildScenes(e->GetAssets()));
    engine::LogCapture log;
    e->LoadScene("Main");
    e.Frames(2);
    auto* label = e->Find("MainContainer/DebugGameState")->GetComponent<engine::ui::Text>();
    ASSERT_NE(label, nullptr);
    const auto& graph = e->GetAssets().LoadJson("GameStates/GameStateGraph");
    EXPECT_EQ(label->GetText(), graph.at("start").get<std::string>());
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
}

namespace
{
// Walks the scene's objects and their components in file order and gathers the system names of
// every SystemHandler. An object without a component list counts as one with an empty list. The
// order of the result matters, because the caller compares positions in it.
std::vector<std::string> SystemNames(const nlohmann::json& scene)
{
    std::vector<std::string> out;
    for (auto& o : scene["objects"])
        for (auto& c : o.value("components", nlohmann::json::array()))
            if (c["type"] == "SystemHandler")
                for (auto& s : c["_systems"])
                    out.push_back(s["_name"]);
    return out;
}
} // namespace

TEST(DataMainSceneTest, SystemsStartInOrderAndThePlanetLoads)
{
    engine::testing::TestEngine e;
    e->SetBuildScenes(app::ReadBuildScenes(e->GetAssets()));
    const auto names = SystemNames(e->GetAssets().LoadJson("Scenes/Main.scene"));
    // A name that is not in the list gives names.size(), which is larger than any real position. A
    // missing EntitySystem would thus pass as the last to start, so its presence is asserted
    // before the order is compared.
    auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    ASSERT_LT(size_t(at("EntitySystem")), names.size());
    // the observer serves the planet's save subject before the planet starts
    EXPECT_EQ(at("UIService"), 0);
    EXPECT_LT(at("UIService"), at("EntitySaveObserver"));
    EXPECT_LT(at("EntitySaveObserver"), at("PlanetSystem"));
    EXPECT_LT(at("PlanetSystem"), at("EntitySystem"));
    // the globe's views find the interface's views at their start and hear the rig's first band
    EXPECT_LT(at("PlanetSystem"), at("CameraController"));

    engine::LogCapture log;
    e->LoadScene("Main");
    e.Frames(2);
    auto* planet = e->Find("Planet")->GetComponent<Tavrin::Gameplay::Planet::PlanetSystem>();
    ASSERT_NE(planet, nullptr);
    std::vector<std::string> components;
    for (auto& c : planet->Components())
        components.push_back(c->Type().ShortName);
    // The whole list is compared, so a component that is added, removed or moved on the planet
    // fails here until the expected order is changed on purpose.
    EXPECT_EQ(components, (std::vector<std::string>{
                              "MeshImporterComponent",  "PlanetChunkSystem",    "CountryHandler",
                              "PlanetSaveSubject",      "CountryBorderPainter", "BorderMaterialController",
                              "SettingMaterialHandler", "OutlineHandler",       "OutlineView",
                              "GlobkinHandler",         "GlobkinView",          "GlobkinAttributeHandler",
                              "GlobkinUpgradeVisual",   "BuildingsHandler",     "BuildingsView",
                              "RebellionVisual",        "BattleVisual",         "CountryView",
                              "PlanetCameraController", "CapitalDisplayer",   "NukeVisual"}));
    EXPECT_GT(planet->Countries.size(), 150u);
    EXPECT_GT(planet->Regions.size(), 500u);
    EXPECT_EQ(planet->GetEntityComponent<Tavrin::Gameplay::Planet::PlanetSaveSubject>()->Key(), "Earth");
    EXPECT_TRUE(log.Contains("countries and"));
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
}

TEST(DataMainSceneTest, AReloadLeavesOneRebellionListenerAndTheEffectStandsOnTheNewPlanet)
{
    using Tavrin::Gameplay::Rebellion::Rebel;
    using Tavrin::Gameplay::Rebellion::RebellionEvents;
    engine::testing::TestEngine e;
    e->SetBuildScenes(app::ReadBuildScenes(e->GetAssets()));
    // The events are reached through static calls and outlive a scene, so listeners may already be
    // there. The counts below are taken relative to this number, read before the first load.
    const size_t before = RebellionEvents::OnRebellionStarted().ListenerCount();
    engine::LogCapture log;
    // Looks the planet up on every call, because the reload puts another one in its place. The
    // caller owns the rebel and keeps it alive while the events hand out its bare pointer.
    auto rebelOnPlanet = [&]
    {
        auto* planet = e->Find("Planet")->GetComponent<Tavrin::Gameplay::Planet::PlanetSystem>();
        return std::make_unique<Rebel>(nullptr, planet->Regions.front().get(), 10, 1.0f);
    };
    e->LoadScene("Main");
    e.Frames(2);
    auto first = rebelOnPlanet();
    // Raised before the reload, so that the first scene is torn down while a rebellion is still
    // running on it.
    RebellionEvents::OnRebellionStarted().Raise(first.get());
    // Listeners left over from the first scene would show up in the counts: the started event
    // would stand at before + 6 instead of before + 3, the stopped event at before + 4.
    e->LoadScene("Main");
    e.Frames(2);
    // The planet's effect, the gameplay event bus and the attack menu's driver.
    EXPECT_EQ(RebellionEvents::OnRebellionStarted().ListenerCount(), before + 3);
    EXPECT_EQ(RebellionEvents::OnRebellionStopped().ListenerCount(), before + 2);

    auto second = rebelOnPlanet();
    RebellionEvents::OnRebellionStarted().Raise(second.get());
    // Fetched from the planet of the second load. The view of the first scene is gone by now and
    // must not be kept across the reload.
    auto* visual = e->Find("Planet")
                       ->GetComponent<Tavrin::Gameplay::Planet::PlanetSystem>()
                       ->GetEntityComponent<Tavrin::Gameplay::Planet::RebellionVisual>();
    ASSERT_EQ(visual->Effects().size(), 1u);
    // The map's values are handles, not plain pointers, so the object is taken out and checked
    // before its parent is read.
    engine::GameObject* effect = visual->Effects().begin()->second.Get();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Parent(), e->Find("Planet"));
    RebellionEvents::OnRebellionStopped().Raise(second.get());
    e.Frames(1);
    EXPECT_TRUE(visual->Effects().empty());
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
}

// The camera's sub-load volume switches the region borders: every region whose middle is on screen
// and faces the camera is drawn and pickable, and close up the ones far from the view go dark.
TEST(DataMainSceneTest, TheSubloadVolumeCoversWhatTheCameraSees)
{
    namespace planet = Tavrin::Gameplay::Planet;
    namespace cs = Tavrin::Gameplay::CameraSystem;
    engine::testing::TestEngine e;
    e->SetBuildScenes(app::ReadBuildScenes(e->GetAssets()));
    // The country has to be in the save folder before the scene loads, since the load is what
    // reads it.
    apptest::SavePlayerCountry(e.Data.Path());
    e->LoadScene("Main");
    e.Frames(3);
    auto* world = e->Find("Planet")->GetComponent<planet::PlanetSystem>();
    auto* rig = e->Find("CameraRig")->GetComponent<cs::CameraController>();
    auto* movement = rig->GetEntityComponent<cs::CameraMovementComponent>();
    auto* camera = e->Find("CameraRig/Pivot/Main Camera")->GetComponent<engine::render::Camera>();
    ASSERT_NE(camera, nullptr);
    const auto& screen = e->Screen();

    // Recounts from zero on each call. Here active covers every border on the planet, inView the
    // regions the camera should see, and inViewActive those of them whose border is on. The view
    // is right when the last two are equal.
    auto count = [&](int& inView, int& inViewActive, int& active)
    {
        inView = inViewActive = active = 0;
        const glm::vec3 centre = world->Transform().Position();
        const glm::vec3 eye = camera->Transform().Position();
        for (auto* border : world->CountryBorders)
        {
            active += border->Active();
            // The result is used without a check for the end, so this relies on every border's key
            // belonging to a region of the planet.
            auto region = *std::find_if(world->Regions.begin(), world->Regions.end(),
                                        [&](auto& r) { return r->Key() == border->REGION_KEY; });
            const glm::vec3 p = world->Transform().TransformPoint(region->MiddlePosition());
            const glm::vec3 s = camera->WorldToScreenPoint(p);
            // The first vector is the surface normal at the region, the second points from there
            // to the eye. A cosine above 0.3 keeps regions seen at less than about 72.5 degrees
            // from straight above and drops those near the rim, where the volume need not reach.
            const bool facing = glm::dot(glm::normalize(p - centre), glm::normalize(eye - p)) > 0.3f;
            // A point behind the camera can still project into the screen's rectangle, so the
            // depth must be positive as well.
            if (facing && s.z > 0 && s.x >= 0 && s.y >= 0 && s.x < float(screen.Width) &&
                s.y < float(screen.Height))
            {
                ++inView;
                inViewActive += border->Active();
            }
        }
    };
    int inView = 0, inViewActive = 0, active = 0;
    count(inView, inViewActive, active);
    // Without a lower bound the equality below would also hold for a view with no regions in it at
    // all.
    EXPECT_GT(inView, 100);
    EXPECT_EQ(inViewActive, inView);
    EXPECT_LT(active, int(world->CountryBorders.size())) << "the far side stays dark";

    // This sets only a target, which the camera approaches over the following frames, hence the
    // four seconds before counting again.
    movement->SetTargetZoom(0);
    e.Seconds(4);
    // Kept aside because the next count overwrites active. With 300 borders on in the far view,
    // the limit below is 300 * 3 / 5 = 180, so at most 179 may still be on.
    const int farActive = active;
    count(inView, inViewActive, active);
    EXPECT_GT(inView, 3);
    EXPECT_EQ(inViewActive, inView);
    // The close view looks out over the surface toward the horizon, so a good part stays on.
    EXPECT_LT(active, farActive * 3 / 5) << "close up, fewer borders are switched on";

    // The box hangs on the camera's line of sight and takes the pivot's tilt once (18 degrees close up).
    const engine::Transform& box = e->Find("CameraRig/SubloadVolume")->Transform();
    const engine::Transform& eye = camera->Transform();
    // Rounding can lift the dot product of two parallel unit vectors slightly above 1, where acos
    // gives NaN and the comparisons would fail. The clamp turns that case into 0 degrees.
    auto degrees = [](glm::vec3 a, glm::vec3 b) {
        return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.f, 1.f)));
    };
    EXPECT_NEAR(degrees(eye.Forward(), rig->Transform().Forward()), 18.f, 0.5f);
    // If the box took the tilt a second time it would stand 18 degrees off the camera here; if it
    // took none, it would be off by as much the other way.
    EXPECT_LT(degrees(box.Forward(), eye.Forward()), 0.1f);
    // The cross product with a unit direction has the length of the offset's part across that
    // direction. It is zero only when the box's position lies on the camera's line of sight,
    // however far along it.
    EXPECT_LT(glm::length(glm::cross(box.Position() - eye.Position(), eye.Forward())), 1e-3f);

    // After the rig turns to a region that was dark, what is in view is switched on again.
    auto dark = std::find_if(world->CountryBorders.begin(), world->CountryBorders.end(),
                             [](auto* border) { return !border->Active(); });
    // The search needs at least one border that is off in the close view; the iterator is
    // dereferenced right after this.
    ASSERT_NE(dark, world->CountryBorders.end());
    auto region = *std::find_if(world->Regions.begin(), world->Regions.end(),
                                [&](auto& r) { return r->Key() == (*dark)->REGION_KEY; });
    const glm::vec3 d = glm::normalize(world->Transform().TransformPoint(region->MiddlePosition()) -
                                       world->Transform().Position());
    // The direction from the planet's centre to the region becomes the rig's pitch and yaw. atan2
    // gives -180 to 180 degrees, and a negative yaw is lifted by a full turn. For d = (0, 0.6,
    // -0.8) the yaw of -90 becomes 270, and the pitch is about -36.9, negative for a region above
    // the equator.
    const float yaw = glm::degrees(std::atan2(d.z, d.x));
    movement->SetCurrentAngle(
        {-glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z))), yaw < 0 ? yaw + 360 : yaw});
    // The angle is set directly and not as a target, so two frames are enough for the volume to
    // follow.
    e.Frames(2);
    count(inView, inViewActive, active);
    EXPECT_TRUE((*dark)->Active());
    EXPECT_GT(inView, 3);
    EXPECT_EQ(inViewActive, inView);
}

// The tick table is told each state directly, without the state machine, so only its mapping from
// state name to ticking systems is under test.
TEST(DataMainSceneTest, TheTickTablePausesTheWorldWhileTheNukeIsAimedOrACutscenePlays)
{
    using namespace Tavrin::Gameplay::Controllers;
    engine::testing::TestEngine e;
    apptest::SavePlayerCountry(e.Data.Path());
    e->SetBuildScenes(app::ReadBuildScenes(e->GetAssets()));
    e->LoadScene("Main");
    e.Frames(2);
    auto* entities = e->Find("EntitySystem")->GetComponent<EntitySystem>();
    auto* table = entities->GetEntityComponent<GlobalTickSystem>();
    TickableEntity* battles = entities->GetEntityComponent<AIBattleHandler>();
    TickableEntity* restorer = entities->GetEntityComponent<ArmyRestorer>();
    TickableEntity* hud = entities->GetEntityComponent<UIHandler>();
    // One row per game state, with the expected ticking of three systems. The interface ticks in
    // all six rows, so it stays usable while battles and army restoring stand still.
    struct Case
    {
        const char* State;
        bool Battles, Restoring, Hud;
    };
    for (const Case& c : {Case{"Idle", true, true, true}, Case{"Battle", true, true, true},
                          Case{"NukeSelection", false, false, true}, Case{"Cutscene", false, false, true},
                          Case{"Menu", false, false, true}, Case{"Tutorial", false, false, true}})
    {
        // The rows share one loaded scene and run in order, so each state is applied on top of
        // what the previous one left.
        table->GameStateChanged(c.State);
        EXPECT_EQ(battles->IsTicking(), c.Battles) << c.State;
        EXPECT_EQ(restorer->IsTicking(), c.Restoring) << c.State;
        EXPECT_EQ(hud->IsTicking(), c.Hud) << c.State;
    }
}
