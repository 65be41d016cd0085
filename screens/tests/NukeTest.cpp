// The nuke on the committed main scene: unlocking after three fights, aiming through the rewarded
// request, the strike with its cutscene and explosion, and the way back to play.
#include "conquest/computer/AIBattleHandler.h"
#include "conquest/currency/Wallet.h"
#include "conquest/events/GameplayEventTracker.h"
#include "conquest/nuke/NukeController.h"
#include "conquest/player/PlayerCountryHandler.h"
#include "engine/Engine.h"
#include "framework/camera/CameraController.h"
#include "framework/cutscenes/CutsceneSystem.h"
#include "framework/states/GameStateHandler.h"
#include "screens/cutscenes/NukeCutscene.h"
#include "screens/hud/MainPanel.h"
#include "screens/hud/NukePanel.h"
#include "screens/tests/ScreensFixture.h"
#include "world/globkins/GlobkinHandler.h"
#include "world/model/CountryExceptor.h"
#include "world/model/GameplayContracts.h"
#include "world/nuke/NukeVisual.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::chrono_literals;
using namespace Tavrin::Gameplay;
using Controllers::NukeController;
using Countries::ICountry;
using Countries::IRegion;

namespace
{
// Looks up the controllers and panels once, in the constructor, and keeps plain pointers that own
// nothing. They belong to the scene loaded at that moment, so a test that calls Restart has to
// look its objects up again. The helpers build on one another: Unlock makes the button appear, Aim
// presses it, and AimAtForeign does both and then picks a target.
struct NukeScene : screenstest::MainScene
{
    NukeScene()
    {
        auto* entities = E->Find("EntitySystem")->GetComponent<EntitySystem>();
        Nuke = entities->GetEntityComponent<NukeController>();
        Player = entities->GetEntityComponent<Controllers::PlayerCountryHandler>();
        States = entities->GetEntityComponent<Tavrin::GameStates::GameStateHandler>();
        Bus = entities->GetEntityComponent<Controllers::GameplayEventTracker>();
        auto* planet = E->Find("Planet")->GetComponent<Planet::PlanetSystem>();
        Registry = planet->GetEntityComponent<Planet::CountryHandler>();
        Visual = planet->GetEntityComponent<Planet::NukeVisual>();
        Globkins = planet->GetEntityComponent<Planet::GlobkinHandler>();
        Runner = E->Find("CameraRig")
                     ->GetComponent<CameraSystem::CameraController>()
                     ->GetEntityComponent<Cutscenes::CutsceneSystem>();
        Main = &Get<Tavrin::UI::MainPanel>("MainContainer/MainPanel");
        Panel = &Get<Tavrin::UI::NukePanel>("MainContainer/NukePanel");
        // The strikes, as the bus reports them.
        _codes = Bus->OnEventTriggered.Subscribe(
            [this](const std::string& code, const EventArgs& args)
            {
                // Other codes pass over the same bus, among them the fights that Unlock raises, so
                // the arguments are kept for this one alone and NukeArgs.size() counts strikes.
                if (code == "nuke") NukeArgs.push_back(args);
            });
    }
    // The selecting flag outlives the scene, so a test that ends while aiming would otherwise hand
    // it on to the next one.
    ~NukeScene() override { Controllers::NukeSelection::Reset(); }

    // Order matters: the fights are counted first, and the button appears at the end of the
    // cutscene that follows. The fights add to those already raised in the same test.
    void Unlock()
    {
        for (int i = 0; i < 3; ++i)
            Bus->OnEventTriggered.Raise("player_fight", {});
        Bus->OnEventTriggered.Raise("player_fight_cutscene_end", {});
    }
    // A foreign, playable region far from nothing in particular: the first of the first such country.
    IRegion* Foreign(ICountry*& owner)
    {
        // Skips the player's country, countries without regions, and those on either exception
        // list. The owner is written only when a region is found; otherwise the result is null and
        // the caller's variable keeps its value, which is why callers start it at null.
        for (ICountry* c : Registry->Countries())
            if (c != Player->PlayerCountry() && !c->Regions().empty() &&
                !Countries::CountryExceptor::IsBlacklisted(*c) &&
                !Countries::CountryExceptor::IsVoidlistedByName(c->Key()))
            {
                owner = c;
                return c->Regions().front().get();
            }
        return nullptr;
    }
    // Unlocked, cooled down and aimed at a foreign region.
    IRegion* AimAtForeign()
    {
        Unlock();
        Aim();
        ICountry* owner = nullptr;
        IRegion* target = Foreign(owner);
        // Selecting comes after Aim, so the choice is made while the selection mode is on. Without
        // a target nothing is selected and the null goes back to the test, which asserts on it.
        if (target) Registry->SelectCountryAndRegion(owner->Key(), target->Key());
        return target;
    }
    // Sets the balance rather than adding to it, so Tickets(0) empties it whatever was there
    // before.
    static void Tickets(float n)
    {
        Tavrin::Gameplay::Currency::Wallet::Instance()->Set(
            Tavrin::Gameplay::Currency::ResourceType::Advertise_skip, Tavrin::Gameplay::Base::BigNumber(n));
    }
    // Needs Unlock first, since it presses the button that Unlock brings up. The ASSERT inside
    // returns from this helper alone, so after a failure the calling test still runs on.
    void Aim()
    {
        // One second past the cooldown of 5400 seconds. The clock and the frames are moved
        // separately: this line ends the cooldown, and the frames after it let the display notice.
        E.Clock->Advance(5401s);
        E.Seconds(1.1); // the heads-up display makes the button usable at its next tick
        // The main scene alone has no advert layer: an ad-skip ticket serves the rewarded request.
        Tickets(1);
        Main->NukeButton()->Click();
        ASSERT_TRUE(Controllers::NukeSelection::IsSelecting());
        E.Frames(1);
    }

    NukeController* Nuke = nullptr;
    Controllers::PlayerCountryHandler* Player = nullptr;
    Tavrin::GameStates::GameStateHandler* States = nullptr;
    Controllers::GameplayEventTracker* Bus = nullptr;
    Planet::CountryHandler* Registry = nullptr;
    Planet::NukeVisual* Visual = nullptr;
    Planet::GlobkinHandler* Globkins = nullptr;
    Cutscenes::CutsceneSystem* Runner = nullptr;
    Tavrin::UI::MainPanel* Main = nullptr;
    Tavrin::UI::NukePanel* Panel = nullptr;
    std::vector<EventArgs> NukeArgs;
    // Declared after NukeArgs, so it is destroyed first, while the vector its handler writes to
    // still exists.
    engine::ScopedConnection _codes;
};
} // namespace

TEST_F(NukeScene, TheButtonAppearsAtTheEndOfTheThirdFightsCutsceneAndCoolsDownFromTheFirstRun)
{
    ASSERT_NE(Player->PlayerCountry(), nullptr);
    EXPECT_FALSE(Main->NukeButton()->Owner().ActiveSelf());
    Bus->OnEventTriggered.Raise("player_fight", {});
    Bus->OnEventTriggered.Raise("player_fight", {});
    Bus->OnEventTriggered.Raise("player_fight_cutscene_end", {});
    EXPECT_FALSE(Main->NukeButton()->Owner().ActiveSelf()) << "two fights are not enough";
    // Raises three more fights on top of the two above, so five have been counted when this second
    // cutscene ends.
    Unlock();
    EXPECT_TRUE(Main->NukeButton()->Owner().ActiveSelf());
    EXPECT_TRUE(Main->NukeAttentionMark()->ActiveSelf());

    // The heads-up display shows the first run's cooldown once a second.
    E.Clock->Advance(1s);
    // Slightly more than the one second between two refreshes, so at least one falls inside. These
    // frames do not count towards the cooldown: the text below expects 1:30:00 less the single
    // second advanced on the clock.
    E.Seconds(1.1);
    EXPECT_FALSE(Main->NukeButton()->Interactable);
    EXPECT_EQ(Main->nukeETA->GetText(), "01:29:59");
    // The fill is the share of the cooldown still to run: 5399 of 5400 seconds, about 0.99981.
    EXPECT_NEAR(Main->nukeFill->FillAmount, 1.f - 1.f / 5400.f, 1e-6f);
    // Together with the second above, 5401 seconds have passed, one more than the cooldown.
    E.Clock->Advance(5400s);
    E.Seconds(1.1);
    EXPECT_TRUE(Main->NukeButton()->Interactable);
    EXPECT_EQ(Main->nukeETA->GetText(), "");
    EXPECT_FLOAT_EQ(Main->nukeFill->FillAmount, 0.f);
}

TEST_F(NukeScene, AStrikeWipesTheRegionGivesItToTheNeutralCountryAndPlaysItsCutscene)
{
    Unlock();
    Aim();
    EXPECT_EQ(States->CurrentState(), "NukeSelection");
    EXPECT_TRUE(Panel->Owner().ActiveSelf());
    EXPECT_FALSE(Main->NukeButton()->Owner().ActiveSelf());
    EXPECT_TRUE(E->Find("MainContainer/NukeCase")->ActiveSelf());

    // Aiming at the player's own region and approving does nothing.
    ICountry* player = Player->PlayerCountry();
    // Moves the selection to the player's own capital, the case the approve button must refuse
    // while leaving the aiming mode on.
    Registry->SelectCountryAndRegion(player->Key(), player->Capital()->Key());
    Panel->ApproveButton()->Click();
    EXPECT_TRUE(Controllers::NukeSelection::IsSelecting());
    EXPECT_EQ(Get<engine::ui::Text>("MainContainer/NukePanel/Country").GetText(), "PLAYER COUNTRY!");

    ICountry* owner = nullptr;
    IRegion* target = Foreign(owner);
    ASSERT_NE(target, nullptr);
    Registry->SelectCountryAndRegion(owner->Key(), target->Key());
    EXPECT_EQ(Get<engine::ui::Text>("MainContainer/NukePanel/Country").GetText(), owner->Name());
    // Puts ten seconds between the press that began the aiming and the approval, so the timestamp
    // check below can tell the moment of the strike from the moment of the request.
    E.Clock->Advance(10s);
    Panel->ApproveButton()->Click();

    for (auto& unit : target->Armies())
        EXPECT_EQ(unit->Level(), 0);
    for (auto& unit : target->Buildings())
        EXPECT_EQ(unit->Level(), 0);
    EXPECT_TRUE(target->Explored());
    // The region has changed hands by now, so the former owner can be checked only through the
    // variable saved before the strike and the event's arguments.
    EXPECT_EQ(Registry->GetCountryByRegion(target)->Key(), Countries::CountryExceptor::GetUndefinedCountry());
    ASSERT_EQ(NukeArgs.size(), 1u);
    // The cast needs the exact type stored: the event must carry the interface pointers, former
    // owner first and region second, or any_cast throws.
    EXPECT_EQ(std::any_cast<ICountry*>(NukeArgs[0][0]), owner);
    EXPECT_EQ(std::any_cast<IRegion*>(NukeArgs[0][1]), target);
    // Exact equality holds because the clock has not been moved since the approval.
    EXPECT_EQ(Nuke->Timestamp(), engine::DateTime::FromTimePoint(E.Clock->UtcNow()));
    EXPECT_FALSE(Nuke->CanNuke());
    EXPECT_FALSE(Controllers::NukeSelection::IsSelecting());

    // The cutscene plays on the struck globkin; the aiming view stays until it ends.
    ASSERT_TRUE(Visual->InCutscene());
    ASSERT_NE(Visual->RunningCutscene(), nullptr);
    EXPECT_EQ(States->CurrentState(), "Cutscene");
    auto* cutscene = dynamic_cast<Cutscenes::NukeCutscene*>(Visual->RunningCutscene());
    ASSERT_NE(cutscene, nullptr);
    engine::GameObject* effect = cutscene->Effect();
    ASSERT_NE(effect, nullptr);
    // The plain pointer would dangle once the explosion removes itself. The Ref reads as null
    // then, and the last check of this test relies on that.
    engine::Ref<engine::GameObject> effectLeft(effect);
    EXPECT_FALSE(effect->ActiveSelf());
    const engine::Transform& globkin =
        Globkins->GetRegionGlobkinTransform(target->Key())->Owner().Transform();
    // The explosion stands 0.2 units above the globkin along the globkin's own up axis, which
    // differs from place to place on a planet.
    EXPECT_LT(glm::distance(effect->Transform().Position(), globkin.Position() + 0.2f * globkin.Up()), 1e-4f);
    EXPECT_FALSE(E->Find("MainContainer/NukeCase")->ActiveSelf()) << "the case goes with its button press";

    E.Seconds(2.2);
    EXPECT_TRUE(effect->ActiveSelf()) << "shown after the start delay";
    // 4.7 seconds after the approval in all, by which time the cutscene has ended and handed the
    // state back.
    E.Seconds(2.5);
    EXPECT_FALSE(Visual->InCutscene());
    EXPECT_EQ(States->CurrentState(), "Idle");
    EXPECT_FALSE(E->Find("MainContainer/NukeCase")->ActiveSelf());
    EXPECT_TRUE(E->Find("MainContainer/MainPanel/ViewToggleButton")->ActiveSelf());
    EXPECT_TRUE(Main->NukeButton()->Owner().ActiveSelf());
    EXPECT_FALSE(Panel->Owner().ActiveSelf());
    // A shown explosion removes itself once its one shot is over.
    E.Seconds(2);
    EXPECT_EQ(effectLeft.Get(), nullptr) << "the explosion is still there";
}

TEST_F(NukeScene, CancellingLeavesAimingAndTheCooldownAsItWas)
{
    Unlock();
    Aim();
    // Taken after the button press, so the comparison below shows that cancelling does not write a
    // new strike time. The old cooldown has already run out, which keeps CanNuke true.
    const auto before = Nuke->Timestamp();
    Panel->CancelButton()->Click();
    EXPECT_FALSE(Controllers::NukeSelection::IsSelecting());
    EXPECT_FALSE(Visual->NukeMode());
    EXPECT_EQ(States->CurrentState(), "Idle");
    EXPECT_EQ(Nuke->Timestamp(), before);
    EXPECT_TRUE(Nuke->CanNuke());

    Tickets(0); // no ticket and no advert: the request is refused and grants nothing
    Main->NukeButton()->Click();
    EXPECT_FALSE(Controllers::NukeSelection::IsSelecting());
}

TEST_F(NukeScene, ComputerBattlesPauseExactlyWhileAiming)
{
    auto* battles = E->Find("EntitySystem")
                        ->GetComponent<EntitySystem>()
                        ->GetEntityComponent<Controllers::AIBattleHandler>();
    Unlock();
    Aim();
    EXPECT_FALSE(battles->IsTicking());
    Panel->CancelButton()->Click();
    EXPECT_TRUE(battles->IsTicking());
}

TEST_F(NukeScene, TheStrikeEndsWithItsOwnCutsceneWhateverElsePlaysOrVanishes)
{
    // Holds the strike's view open while a second cutscene comes and goes, then removes the
    // strike's own cutscene without its callback. The view has to tell the two apart by the
    // cutscene object, not by whether something is playing.
    IRegion* target = AimAtForeign();
    ASSERT_NE(target, nullptr);
    Panel->ApproveButton()->Click();
    ASSERT_TRUE(Visual->InCutscene());

    // Another cutscene starting and ending meanwhile, without a callback (as computer battles start
    // theirs), leaves the strike waiting for its own.
    Cutscenes::Cutscene* strike = Visual->RunningCutscene();
    ASSERT_NE(strike, nullptr);
    auto* nukeTemplate = E->Find("Planet/Globkins/NukeCutscene")->GetComponent<Cutscenes::Cutscene>();
    engine::Transform* somewhere = &Globkins->GetRegionGlobkinTransform(target->Key())->Owner().Transform();
    // Starts from the same template as the strike, so the two differ only as objects. The empty
    // third argument is the missing callback.
    Runner->StartCutscene(nukeTemplate, Cutscenes::CutsceneType::ANIMATION, {}, {somewhere});
    // The newest cutscene is the last in the list; the check below makes sure it is not the strike
    // itself.
    Cutscenes::Cutscene* other = Runner->Running().back();
    ASSERT_NE(other, strike);
    E.Frames(2);
    Runner->StopCurrentCutscene(other);
    E.Frames(2);
    EXPECT_TRUE(Visual->InCutscene());
    EXPECT_EQ(Visual->RunningCutscene(), strike);

    // The strike's clone destroyed from outside (its callback never runs): the view still lets go.
    E->Destroy(&strike->Owner());
    // A few frames, because no callback reports the loss and the view has to notice it while
    // updating.
    E.Frames(3);
    EXPECT_FALSE(Visual->InCutscene());
    EXPECT_FALSE(E->Find("MainContainer/NukeCase")->ActiveSelf());

    // And the nuke is usable again once it cools down.
    E.Clock->Advance(5401s);
    E.Seconds(1.1);
    Tickets(1);
    Main->NukeButton()->Click();
    EXPECT_TRUE(Controllers::NukeSelection::IsSelecting());
}

TEST_F(NukeScene, TheStrikeTimeIsSavedAndAReloadStartsOutOfAiming)
{
    ASSERT_NE(AimAtForeign(), nullptr);
    Panel->ApproveButton()->Click();
    const auto struck = Nuke->Timestamp();
    // Long enough for the cutscene to finish before the scene is left; in the strike test above it
    // is over after 4.7 seconds.
    E.Seconds(6);
    // A scene left while aiming: the flag is class-wide.
    Controllers::NukeSelection::SetSelecting(true);
    Restart();
    E.Frames(2);
    // Looked up afresh, because the fixture's pointers were taken from the scene before the
    // restart.
    auto* nuke = E->Find("EntitySystem")->GetComponent<EntitySystem>()->GetEntityComponent<NukeController>();
    EXPECT_FALSE(Controllers::NukeSelection::IsSelecting());
    EXPECT_EQ(nuke->Timestamp(), struck);
    // The clock is not advanced in this test after the strike, so the restored timestamp must
    // still hold the cooldown.
    EXPECT_FALSE(nuke->CanNuke());
    // Three recorded fights show the button at once after a restart.
    EXPECT_TRUE(Get<Tavrin::UI::MainPanel>("MainContainer/MainPanel").NukeButton()->Owner().ActiveSelf());
}

TEST(NukeAimTest, TheAimPointIsTheCentreMovedInUnitsOfA1920PixelScreen)
{
    // A bare object without a scene: the aim point follows from the offset and the given size
    // alone.
    Planet::NukeVisual view;
    struct Case
    {
        glm::vec3 Offset;
        float Width, Height;
        glm::vec2 Point;
    };
    // Pixels run down from the top, the offset's y up: +100 is 56.25 pixels above the centre at 1080.
    const Case cases[] = {{{0, 100, 0}, 608, 1080, {304, 540 - 56.25f}},
                          {{0, 0, 0}, 540, 960, {270, 480}},
                          {{-192, -96, 0}, 1080, 1920, {540 - 192, 960 + 96}}};
    for (const Case& c : cases)
    {
        view._offset = c.Offset;
        // The scale is the height over 1920, not the width. At 608 by 1080 it is 0.5625, so an
        // offset of 100 moves the point from 540 up to 483.75. At 1080 by 1920 it is 1, and (-192,
        // -96) gives (348, 1056).
        const glm::vec2 p = view.AimPoint(c.Width, c.Height);
        EXPECT_FLOAT_EQ(p.x, c.Point.x);
        EXPECT_FLOAT_EQ(p.y, c.Point.y);
    }
}

TEST_F(NukeScene, WithNothingNewUnderTheAimAReaimReselectsAfterHalfASecondUnlessThePointerGoesDown)
{
    ASSERT_NE(AimAtForeign(), nullptr);
    // Declared before the connections, whose handlers write to them by reference, so the counters
    // outlive both.
    int selections = 0, deselections = 0;
    engine::ScopedConnection s =
        Registry->OnRegionSelected.Subscribe([&](auto*, auto*, float) { ++selections; });
    engine::ScopedConnection d =
        Registry->OnRegionDeselected.Subscribe([&](auto*, auto*) { ++deselections; });

    // Within one frame the camera stays put, so a second release finds the region the first one took.
    const auto releaseOnTheSameRegion = [&]
    {
        // If this release picks a new region, nothing is pending yet; the second one then meets
        // the same region and starts the wait. The counters are cleared last, so they show what
        // happens afterwards and not the setup.
        Visual->PointerUp(InputType::Drag);
        if (!Visual->ReaimPending()) Visual->PointerUp(InputType::Direct);
        selections = deselections = 0;
    };
    releaseOnTheSameRegion();
    ASSERT_TRUE(Visual->ReaimPending());
    Visual->PointerDown();
    EXPECT_FALSE(Visual->ReaimPending());
    // Twice the half second, so a wait that had survived the press would have shown a selection by
    // now.
    E.Seconds(1);
    EXPECT_EQ(selections, 0);

    releaseOnTheSameRegion();
    ASSERT_TRUE(Visual->ReaimPending());
    // 0.4 seconds is still short of the half second; the 0.2 that follow bring it to 0.6 and past
    // it.
    E.Seconds(0.4);
    EXPECT_EQ(selections, 0);
    E.Seconds(0.2);
    EXPECT_FALSE(Visual->ReaimPending());
    EXPECT_EQ(deselections, 1) << "the first call lets the region go";
    EXPECT_EQ(selections, 1) << "the second takes it again";
}

TEST_F(NukeScene, TheCutsceneWritesItsCameraOffsetsInEitherModeAndClearsAnEffectNeverShown)
{
    auto* nukeTemplate = E->Find("Planet/Globkins/NukeCutscene")->GetComponent<Cutscenes::NukeCutscene>();
    ICountry* owner = nullptr;
    IRegion* target = Foreign(owner);
    engine::Transform* globkin = &Globkins->GetRegionGlobkinTransform(target->Key())->Owner().Transform();

    // The cutscene needs the transform it plays on: an empty target list is refused with an
    // exception. The same call with the globkin's transform works below.
    EXPECT_THROW(Runner->StartCutscene(nukeTemplate, Cutscenes::CutsceneType::ANIMATION, {}, {}),
                 std::invalid_argument);
    E.Frames(1);
    Runner->StartCutscene(nukeTemplate, Cutscenes::CutsceneType::ANIMATION, {}, {globkin});
    auto* clone = dynamic_cast<Cutscenes::NukeCutscene*>(Runner->Running().back());
    ASSERT_NE(clone, nullptr);
    E.Seconds(1);
    CameraSystem::CustomCameraOffset expected;
    // The curves run over the share of the cutscene that has passed, so one second in is 1 divided
    // by its length. The checks allow a tolerance because whole frames need not land exactly on
    // that second.
    const float f = 1.f / clone->Time();
    EXPECT_NEAR(Runner->CustomOffset().ZoomOffset, clone->_zoomOffset.Evaluate(f).x, 0.02f);
    EXPECT_NEAR(Runner->CustomOffset().PivotRotationOffset.y, clone->_pivotOffsetRotation.Evaluate(f).y,
                0.5f);
    // A default offset serves as the untouched state, so this fails if the cutscene wrote nothing,
    // even where the curve's value is close to it.
    EXPECT_NE(Runner->CustomOffset().PivotRotationOffset, expected.PivotRotationOffset);

    engine::Ref<engine::GameObject> effect(clone->Effect());
    // One second in, the start delay has not passed, so the explosion exists but is hidden. It has
    // not begun the shot that would remove it, so stopping the cutscene has to.
    ASSERT_FALSE(effect->ActiveSelf());
    Runner->StopCurrentCutscene(clone);
    E.Frames(1);
    EXPECT_EQ(effect.Get(), nullptr) << "an explosion stopped before it showed stays behind for good";
}
