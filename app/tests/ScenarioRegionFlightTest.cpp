// Inspections on the real main scene: a paid flight in "Idle" and an inspection completed at once
// outside it both explore the region, raise its buildings to level 1 and send "region_inspected"; a
// flight survives a restart; a region that changes hands in flight is not explored.
#include "app/Game.h"
#include "app/tests/PlayableCountry.h"
#include "app/tests/PlayerSave.h"
#include "conquest/currency/Wallet.h"
#include "conquest/events/GameplayEventTracker.h"
#include "conquest/inspections/InspectionSystem.h"
#include "conquest/player/PlayerCountryHandler.h"
#include "engine/Log.h"
#include "engine/testing/TestEngine.h"
#include "framework/economy/BalanceMaster.h"
#include "framework/states/GameStateHandler.h"
#include "framework/timeactions/TimeActionHandler.h"
#include "screens/countryselect/PlayerCountryHandlerView.h"
#include "screens/cutscenes/InspectionCutscene.h"
#include "screens/dialogs/InformationPanel.h"
#include "screens/inspection/InspectionPanel.h"
#include "screens/inspection/InspectionSystemView.h"
#include "world/model/CountryExceptor.h"
#include "world/planet/CameraRigLookup.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Tavrin::Gameplay;
using Countries::ICountry;
using Countries::IRegion;
using Currency::ResourceType;

namespace
{
// Runs inspections on the loaded main scene. Load starts the scene and fills the component
// pointers and event listeners; Start goes on to an approved country with money; Restart loads
// again over the same save. A test picks a region with Target, selects it, calls Inspect, lets the
// engine run, then reads the region, the countdowns and what the listeners recorded. Inspect takes
// no region, so Select has to come first.
struct ScenarioRegionFlight : ::testing::Test
{
    // Runs once per start of the engine. Codes is emptied here, so Heard counts from the latest
    // load; Speeds is not, and keeps what was recorded before a restart.
    void Load()
    {
        E->SetBuildScenes(app::ReadBuildScenes(E->GetAssets()));
        E->LoadScene("Main");
        E.Frames(2);
        Entities = E->Find("EntitySystem")->GetComponent<EntitySystem>();
        Player = Entities->GetEntityComponent<Controllers::PlayerCountryHandler>();
        Inspections = Entities->GetEntityComponent<Controllers::InspectionSystem>();
        States = Entities->GetEntityComponent<Tavrin::GameStates::GameStateHandler>();
        Countdowns = Entities->GetEntityComponent<TimeActions::TimeActionHandler>();
        Registry = E->Find("Planet")
                       ->GetComponent<Planet::PlanetSystem>()
                       ->GetEntityComponent<Planet::CountryHandler>();
        Codes.clear();
        _codes =
            Entities->GetEntityComponent<Controllers::GameplayEventTracker>()->OnEventTriggered.Subscribe(
                [this](const std::string& code, const EventArgs&) { Codes.push_back(code); });
        // The speed alone is kept, because it tells the two kinds of inspection apart: above zero
        // for a flight, zero for one completed at once.
        _requests = Inspections->OnRegionInspectRequested.Subscribe([this](ICountry*, IRegion*, float speed)
                                                                    { Speeds.push_back(speed); });
    }
    // The listeners are cut before the engine they listen to goes away, and Load connects them to
    // the new components. Region and country pointers a test took earlier belong to the old scene;
    // carry a key across the restart and look the region up again.
    void Restart()
    {
        _codes.Disconnect();
        _requests.Disconnect();
        apptest::RestartEngine(E);
        Load();
    }
    // A chosen and approved country with money to spend.
    void Start()
    {
        // Start is void because the ASSERT macros below can only leave a void function.
        Load();
        ICountry* chosen = apptest::FirstPlayableCountry(*Registry);
        ASSERT_NE(chosen, nullptr);
        Entities->GetEntityComponent<Controllers::PlayerCountryHandlerView>()->ElementCountrySelected(
            chosen->Key());
        Player->ApprovePlayerCountry();
        E.Frames(2);
        ASSERT_EQ(States->CurrentState(), "Idle");
        // Set after play has begun, so the tests start from 900 whatever the approval left in the
        // wallet.
        Currency::Wallet::Instance()->Set(ResourceType::Soft, Base::BigNumber(900.f));
    }
    // The nearest unexplored region of a selectable foreign country with buildings, far enough away
    // for a flight of a few seconds.
    IRegion* Target() const
    {
        ICountry* player = Player->PlayerCountry();
        const glm::vec3 capital = player->Capital()->MiddlePosition();
        // Takes the first region that passes, and gives null if none does, so callers assert on
        // the result. The 25 degree limit sets the shortest flight: at a speed of 2 it is 25 / 2 =
        // 12.5 seconds. Regions without buildings are passed over because the building checks
        // would hold for them before any inspection.
        for (IRegion* r : Registry->GetClosestRegionsTo(player, 1))
        {
            ICountry* owner = Registry->GetCountryByRegion(r);
            if (owner == player || r->Explored() || r->Buildings().empty() ||
                Planet::CountryHandler::Angle(capital, r->MiddlePosition()) < 25.f ||
                Countries::CountryExceptor::IsVoidlistedByName(owner->Key()))
                continue;
            return r;
        }
        return nullptr;
    }
    // The owner is looked up at the time of the call, so this also works for a region that has
    // changed hands.
    void Select(IRegion* region)
    {
        Registry->SelectCountryAndRegion(Registry->GetCountryByRegion(region)->Key(), region->Key());
    }
    float Soft() const { return Currency::Wallet::Instance()->Get(ResourceType::Soft).Value().Number(); }
    // True for a region with no buildings at all, since all_of holds on an empty range; Target
    // keeps such regions out.
    static bool AllBuildingsAtOne(const IRegion& region)
    {
        return std::all_of(region.Buildings().begin(), region.Buildings().end(),
                           [](auto& b) { return b->Level() == 1; });
    }
    size_t Heard(const std::string& code) const
    {
        return size_t(std::count(Codes.begin(), Codes.end(), code));
    }
    size_t Flights()
    {
        // The template stays switched off; every live clone is a flight in the air.
        size_t n = 0;
        for (auto* c : E->FindObjectsOfType<Cutscenes::InspectionCutscene>(true))
            if (c->Owner().ActiveInHierarchy()) ++n;
        return n;
    }

    // Declared first, so it is destroyed after the members below it.
    engine::testing::TestEngine E;
    // Pointers into the loaded scene, not owned here. They are null until Load and are replaced by
    // each further Load.
    EntitySystem* Entities = nullptr;
    Controllers::PlayerCountryHandler* Player = nullptr;
    Controllers::InspectionSystem* Inspections = nullptr;
    Tavrin::GameStates::GameStateHandler* States = nullptr;
    TimeActions::TimeActionHandler* Countdowns = nullptr;
    Planet::CountryHandler* Registry = nullptr;
    std::vector<std::string> Codes;
    std::vector<float> Speeds;

private:
    // Declared last so that they are destroyed first: the handlers write to Codes and Speeds
    // through this, and must be disconnected while those vectors still exist.
    engine::ScopedConnection _codes, _requests;
};
} // namespace

// Follows one flight from offer to landing: price and dialog, payment, countdown and plane in the
// air, a second selection during the flight, then the explored region.
TEST_F(ScenarioRegionFlight, InIdleAPaidFlightExploresTheRegionWhenItLands)
{
    Start();
    // Opened after Start, so messages logged while the scene loads do not count.
    engine::LogCapture log;
    IRegion* target = Target();
    ASSERT_NE(target, nullptr);
    const std::string key = target->Key();
    // Without this the same check after the landing could pass with nothing raised.
    ASSERT_FALSE(AllBuildingsAtOne(*target));

    Select(target);
    // The price: (start + distance share + explored regions) × the cost multiplier of the player's size.
    const float angle = Planet::CountryHandler::Angle(Player->PlayerCountry()->Capital()->MiddlePosition(),
                                                      target->MiddlePosition());
    // With an angle of 90 degrees and 2 regions explored: 5 + 90 / 360 * 5 + 2 = 8.25, times the
    // multiplier. The angle is taken from the player's capital, as in Target.
    const float expected = (5.f + angle / 360.f * 5.f + float(Inspections->InspectedRegions())) *
                           Base::BalanceMaster::GetValue("costmult", 1.f);
    EXPECT_NEAR(Inspections->CurrentCost(), expected, expected * 1e-4f);
    // The dialog floats over the region once the camera has brought it on screen.
    auto* view = Entities->GetEntityComponent<Views::InspectionSystemView>();
    E.Seconds(1);
    EXPECT_TRUE(view->Panel()->Active());
    EXPECT_TRUE(view->Panel()->InspectButton()->Interactable) << "the wallet holds the price";
    auto* camera = Planet::CameraRig::Animation(
        Planet::CameraRig::Find(E->Find("Planet")->GetComponent<Planet::PlanetSystem>()));
    ASSERT_NE(camera, nullptr);
    // The negated position is the opposite side of the globe, which puts the region out of sight.
    camera->ShowPoint(-target->MiddlePosition(), -1);
    E.Seconds(2);
    EXPECT_FALSE(view->Panel()->Owner().ActiveSelf()) << "hidden while its region is out of view";
    camera->ShowPoint(target->MiddlePosition(), -1);
    E.Seconds(2);
    EXPECT_TRUE(view->Panel()->Active()) << "and back over it when it returns";
    // Read after the waits above, so whatever the wallet gained during them stays out of the
    // comparison.
    const float before = Soft();
    Inspections->Inspect(false);
    // The tolerance is wider than for the price, because the difference of two large float
    // balances carries more rounding than the price itself.
    EXPECT_NEAR(Soft(), before - expected, expected * 1e-3f);
    EXPECT_FALSE(view->Panel()->Owner().ActiveSelf()) << "paying closes the dialog";
    EXPECT_EQ(Heard("region_inspect_requested"), 1u);
    ASSERT_EQ(Speeds.size(), 1u);
    EXPECT_GT(Speeds[0], 0.f);
    EXPECT_FALSE(target->Explored()) << "the region is explored when the plane lands, not before";
    // Actions returns a pointer that can be null, so it is checked before the size is read.
    ASSERT_NE(Countdowns->Actions("inspection"), nullptr);
    ASSERT_EQ(Countdowns->Actions("inspection")->size(), 1u);
    EXPECT_TRUE(Inspections->IsInspecting(key));
    E.Frames(2);
    EXPECT_EQ(Flights(), 1u);

    // Selecting it again shows the notice, not a second offer.
    Select(target);
    auto* notice = Tavrin::UI::InformationPanel::Instance();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->Owner().ActiveSelf());
    EXPECT_EQ(notice->_messageText->GetText(), "REGION INSPECTING...");
    notice->Close();
    EXPECT_EQ(Inspections->SelectedRegion(), target) << "no new offer was made";

    // A flight lasts its angle divided by the speed: 30 degrees at a speed of 10 take 3 seconds,
    // and 4 are run. The extra second makes sure the landing falls inside the wait.
    E.Seconds(angle / Inspections->_inspectionSpeed + 1);
    EXPECT_TRUE(target->Explored());
    EXPECT_TRUE(AllBuildingsAtOne(*target));
    EXPECT_EQ(Heard("region_inspected"), 1u);
    EXPECT_FALSE(Inspections->IsInspecting(key));
    E.Frames(2);
    EXPECT_EQ(Flights(), 0u) << "the flight's clone is gone after its stop";
    EXPECT_EQ(States->CurrentState(), "Idle");
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
}

// Checks the same results as a landed flight, but straight after Inspect and before any frame has
// run.
TEST_F(ScenarioRegionFlight, OutsideIdleAnInspectionCompletesAtOnceLikeALandedFlight)
{
    Start();
    IRegion* target = Target();
    ASSERT_NE(target, nullptr);
    // The game is never in this state, so every inspection completes at once.
    Inspections->_timeActionState = "NotAState";
    Select(target);
    Inspections->Inspect(false);
    EXPECT_TRUE(target->Explored());
    EXPECT_TRUE(AllBuildingsAtOne(*target));
    EXPECT_EQ(Heard("region_inspected"), 1u);
    EXPECT_EQ(Heard("region_inspect_requested"), 1u);
    // The request is still announced, with a speed of zero, so a listener must not divide by it to
    // get a duration.
    EXPECT_EQ(Speeds, std::vector<float>{0.f});
    EXPECT_EQ(Registry->SelectedRegion(), target) << "the region is selected again";
    EXPECT_TRUE(Inspections->Inspections().empty());
    E.Frames(2);
    EXPECT_EQ(Flights(), 0u) << "nothing flies";
    // No list and an empty list both mean that no countdown was started.
    EXPECT_TRUE(Countdowns->Actions("inspection") == nullptr || Countdowns->Actions("inspection")->empty());
}

TEST_F(ScenarioRegionFlight, AFlightGoesOnAfterARestartFromItsLastStoredTime)
{
    Start();
    IRegion* target = Target();
    ASSERT_NE(target, nullptr);
    const std::string key = target->Key();
    // A slow plane: the flight outlasts one periodic store of the countdowns (every 5 s).
    Inspections->_inspectionSpeed = 2;
    const float angle = Planet::CountryHandler::Angle(Player->PlayerCountry()->Capital()->MiddlePosition(),
                                                      target->MiddlePosition());
    const float duration = angle / Inspections->_inspectionSpeed;
    ASSERT_GT(duration, 8.f);
    Select(target);
    Inspections->Inspect(false);
    // Six seconds pass the store at 5 but not the one at 10, so the save holds the flight as it
    // was at 5 seconds.
    E.Seconds(6);
    Restart();

    EXPECT_TRUE(Inspections->IsInspecting(key)) << "the countdown came back with its region";
    const auto* flights = Countdowns->Actions("inspection");
    ASSERT_NE(flights, nullptr);
    ASSERT_EQ(flights->size(), 1u);
    // A flight of 15 seconds comes back with 10 left: the second played after the store is lost.
    const float left = flights->front()->CurrentTime();
    EXPECT_NEAR(left, duration - 5.f, 0.1f) << "it resumes from the store at 5 s";
    // Searched by key through the new registry, since target points into the scene from before the
    // restart.
    IRegion* region = nullptr;
    for (ICountry* c : Registry->Countries())
        if (auto r = c->GetRegion(key)) region = r.get();
    ASSERT_NE(region, nullptr);
    EXPECT_FALSE(region->Explored());
    // The running list shows it; a tap on it sends the camera to the region.
    E.Frames(1);
    auto* view = Entities->GetEntityComponent<Views::InspectionSystemView>();
    const auto elements = view->List()->Elements();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0]->Key(), key);
    // The fill is the share of time left, less the one frame just run: with 10 of 15 seconds left,
    // (10 - 1/60) / 15 is about 0.666. It is measured against the full duration, so the start time
    // has to survive the save as well as the time left.
    EXPECT_NEAR(elements[0]->Fill(), (left - 1.f / 60.f) / duration, 0.01f);
    auto* camera = Planet::CameraRig::Animation(
        Planet::CameraRig::Find(E->Find("Planet")->GetComponent<Planet::PlanetSystem>()));
    // The camera must be at rest first, or the check after the click would prove nothing.
    ASSERT_FALSE(camera->Flying());
    elements[0]->Click();
    EXPECT_TRUE(camera->Flying());

    // Waits by the restored countdown and not by angle and speed, because the slow speed was set
    // on the system from before the restart.
    E.Seconds(left + 0.5f);
    EXPECT_TRUE(region->Explored());
    EXPECT_TRUE(AllBuildingsAtOne(*region));
    EXPECT_EQ(Heard("region_inspected"), 1u);
    EXPECT_FALSE(Inspections->IsInspecting(key));
}

// The flight is paid for under one owner and lands under another.
TEST_F(ScenarioRegionFlight, ARegionThatChangesHandsInFlightIsNotExplored)
{
    Start();
    IRegion* target = Target();
    ASSERT_NE(target, nullptr);
    const float angle = Planet::CountryHandler::Angle(Player->PlayerCountry()->Capital()->MiddlePosition(),
                                                      target->MiddlePosition());
    ICountry* owner = Registry->GetCountryByRegion(target);
    ICountry* other = nullptr;
    // Looks for a third country, neither the owner nor the player; the loop does not stop early,
    // so the last match is used.
    for (ICountry* c : Registry->Countries())
        if (c != owner && c != Player->PlayerCountry() && !c->Regions().empty()) other = c;
    ASSERT_NE(other, nullptr);
    Select(target);
    Inspections->Inspect(false);
    Registry->SwitchRegion(owner, target, other, false);
    // The whole flight is waited out, so the region stays unexplored because of the landing's
    // outcome and not because the plane is still on its way.
    E.Seconds(angle / Inspections->_inspectionSpeed + 1);
    EXPECT_FALSE(target->Explored());
    EXPECT_EQ(Heard("region_inspected"), 0u);
    EXPECT_FALSE(Inspections->IsInspecting(target->Key())) << "the flight is over all the same";
}

// Goes through three stages: no one to serve the advert, an advert requested but not yet served,
// and an advert rewarded twice.
TEST_F(ScenarioRegionFlight, AnAdvertPaysForTheInspectionOnlyWhenServed)
{
    Start();
    IRegion* target = Target();
    ASSERT_NE(target, nullptr);
    Select(target);
    const float before = Soft();
    // No ticket, and the main scene alone has no advert layer: the manager refuses, nothing happens.
    Inspections->Inspect(true);
    EXPECT_TRUE(Speeds.empty());

    std::shared_ptr<Tavrin::SDK::AdRequest> request;
    // The test takes the place of the advert layer: it keeps the request and decides when to
    // reward it. The request is declared before the connection, so it outlives the handler that
    // writes to it.
    engine::ScopedConnection served = Inspections->OnRewardADRequest().Subscribe(
        [&](const std::shared_ptr<Tavrin::SDK::AdRequest>& r) { request = r; });
    Inspections->Inspect(true);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->PlacementName, "inspect_region");
    EXPECT_TRUE(Speeds.empty()) << "nothing happens before the advert is served";
    request->Reward();
    EXPECT_EQ(Speeds.size(), 1u);
    EXPECT_TRUE(Inspections->IsInspecting(target->Key()));
    // No frame runs between the two readings, so income from play cannot hide a charge.
    EXPECT_FLOAT_EQ(Soft(), before) << "the advert paid";
    request->Reward();
    EXPECT_EQ(Speeds.size(), 1u) << "a second reward does not inspect the region twice";
}

// Counts offers while selecting regions in situations that must not give one, and ends with a
// selection that must.
TEST_F(ScenarioRegionFlight, NoOfferBeforeAPlayerCountryNorForAnExploredRegion)
{
    // Load and not Start, because the first check needs the game before a country is chosen.
    Load();
    int offers = 0;
    engine::ScopedConnection offered = Inspections->OnRegionToInspectSelected.Subscribe(
        [&](SphereObject*, const Base::BigNumber&) { offers++; });
    ICountry* chosen = apptest::FirstPlayableCountry(*Registry);
    ASSERT_NE(chosen, nullptr);
    // While the country is being chosen every region is a pick, not an inspection.
    Registry->SelectCountryAndRegion(chosen->Key(), chosen->Regions().front()->Key());
    EXPECT_EQ(offers, 0);

    Entities->GetEntityComponent<Controllers::PlayerCountryHandlerView>()->ElementCountrySelected(
        chosen->Key());
    Player->ApprovePlayerCountry();
    E.Frames(2);
    Registry->SelectCountryAndRegion(chosen->Key(), chosen->Regions().back()->Key());
    EXPECT_EQ(offers, 0) << "the player's own regions are explored";
    IRegion* target = Target();
    // The flag is static and not part of the fixture, so it has to be switched off again before
    // the offer below and before other tests run.
    ASSERT_NE(target, nullptr);
    // The nuke's sight selects the region under it: that is aiming, not an inspection.
    Controllers::NukeSelection::SetSelecting(true);
    Select(target);
    Controllers::NukeSelection::SetSelecting(false);
    EXPECT_EQ(offers, 0) << "no offer while the nuke is aimed";
    // Clears the selection made while aiming, so that the next Select is a fresh one.
    Registry->Deselect();
    Select(target);
    // Shows that the counter does hear offers, which gives the zeros above their meaning.
    EXPECT_EQ(offers, 1);
}

TEST_F(ScenarioRegionFlight, SavedFlightsToUnknownPlacesOrWithoutTheirDataLandOnNothing)
{
    apptest::SavePlayerCountry(E.Data.Path(), "ARG");
    using engine::Value;
    // Builds one saved countdown with half a second left out of half a second, carrying the given
    // data.
    auto flight = [](Value data)
    {
        return Value(
            Value::Map{{"_type", "inspection"}, {"_startTime", 0.5}, {"_currentTime", 0.5}, {"_data", data}});
    };
    // Written before Load so that the flights are already in the save when the scene starts. The
    // first entry is well formed but names a country and region that do not exist; the second has
    // text where its keys should be.
    engine::SaveFile::Open(E.Data.Path() / "save.json")
        ->Set("Slot0_TimeActions",
              Value(Value::List{Value(Value::Map{
                  {"Type", "inspection"},
                  {"Actions", Value(Value::List{
                                  flight(Value(Value::Map{{"CountryKey", "NOWHERE"}, {"RegionKey", "R_X"}})),
                                  flight(Value("junk"))})}})}));
    // Opened before Load, unlike in the flight test above, so that warnings given while the save
    // is read are counted too.
    engine::LogCapture log;
    Load();
    EXPECT_EQ(Inspections->Inspections().size(), 1u) << "only the flight with its region is kept";
    // One second is past the half second both countdowns have left.
    E.Seconds(1);
    EXPECT_TRUE(Inspections->Inspections().empty());
    EXPECT_TRUE(Countdowns->Actions("inspection")->empty()) << "both countdowns ended once";
    EXPECT_EQ(Heard("region_inspected"), 0u);
    EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
    // The count takes in errors as well, but the line above has found none, so these are warnings.
    // It is a lower bound, as loading may log others.
    EXPECT_GE(log.CountAtLeast(engine::LogLevel::Warning), 2);
}
