// Planes over the real main scene: a tapped plane pays once, one left alone crosses to its target and
// shrinks away without paying, and regions on one line through the centre are never paired.
#include "app/Game.h"
#include "app/tests/PlayerSave.h"
#include "conquest/currency/Wallet.h"
#include "conquest/economy/IncomeHandler.h"
#include "conquest/events/GameplayEventTracker.h"
#include "conquest/planes/InteractableHandler.h"
#include "conquest/planes/PlaneCreator.h"
#include "engine/Input.h"
#include "engine/testing/TestEngine.h"
#include "framework/camera/CameraController.h"
#include "world/model/Region.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Tavrin::Gameplay;
using Controllers::PlaneCreator;
using Countries::IRegion;
using Currency::ResourceType;
using Currency::Wallet;

namespace
{
// Loads the main scene for each test and records every gameplay code from then on. Planes are sent
// by hand, so what happens to the wallet and to the codes can be traced to the one plane under
// test.
struct ScenarioPlanes : ::testing::Test
{
    // The default argument gives the test framework the constructor without arguments it needs;
    // the derived fixture passes false to start with no country chosen.
    explicit ScenarioPlanes(bool inPlay = true)
    {
        E->SetBuildScenes(app::ReadBuildScenes(E->GetAssets()));
        if (inPlay) apptest::SavePlayerCountry(E.Data.Path());
        E->LoadScene("Main");
        E.Frames(2);
        auto* entities = E->Find("EntitySystem")->GetComponent<EntitySystem>();
        Planes = entities->GetEntityComponent<PlaneCreator>();
        // No other plane and no income while a test watches the wallet.
        Planes->SetIsTicking(false);
        // Income would change the balance between two readings, and the payments are compared to a
        // hundredth.
        entities->GetEntityComponent<Controllers::IncomeHandler>()->SetIsTicking(false);
        Planet = E->Find("Planet")->GetComponent<Planet::PlanetSystem>();
        Registry = Planet->GetEntityComponent<Planet::CountryHandler>();
        Rig = E->Find("CameraRig")->GetComponent<CameraSystem::CameraController>();
        _codes =
            entities->GetEntityComponent<Controllers::GameplayEventTracker>()->OnEventTriggered.Subscribe(
                [this](const std::string& code, const EventArgs& args)
                {
                    Codes.push_back(code);
                    // Every code is counted, but only this one has its arguments read: the kind at
                    // index 1 and the position at index 2. any_cast throws if either has another
                    // type.
                    if (code != "collectable_interact") return;
                    Kinds.push_back(std::any_cast<std::string>(args[1]));
                    At.push_back(std::any_cast<glm::vec3>(args[2]));
                });
    }
    IRegion& Capital() { return *Registry->GetCountry("IND")->Capital(); }
    // A region of another country about the given angle from India's capital.
    IRegion& RegionAbout(float degrees)
    {
        // Keeps the region whose angle is closest to the one asked for, so the result is rarely
        // exact: for 40, a region at 42 beats one at 37. The planet must have at least one region.
        IRegion* best = nullptr;
        float bestOff = 1e9f;
        for (auto& r : Planet->Regions)
        {
            const float off = std::abs(Angle(r->MiddlePosition(), Capital().MiddlePosition()) - degrees);
            if (off < bestOff) best = r.get(), bestOff = off;
        }
        return *best;
    }
    static float Angle(const glm::vec3& a, const glm::vec3& b)
    {
        // Angles are measured at the origin. Planet-space points always fit that; world positions
        // fit only while the planet stands at the world's origin.
        return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.f, 1.f)));
    }
    static engine::Transform& Model(Interactables::Collectable& plane)
    {
        // The model is the plane's first child, and its position is the one to tap and measure,
        // not that of the parent.
        return plane.Transform().GetChild(0);
    }
    glm::vec2 OnScreen(const glm::vec3& world)
    {
        const glm::vec3 s = Rig->Camera().WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    void Tap(glm::vec2 at)
    {
        auto& in = engine::Input::Of(*E);
        in.FeedMouseButton(engine::MouseButton::Left, true, at);
        E.Frames(2);
        in.FeedMouseButton(engine::MouseButton::Left, false, at);
        E.Frames(1);
    }
    double Soft() const
    {
        const auto& v = Wallet::Instance()->Get(ResourceType::Soft).Value();
        // Amounts are stored as a number and a power of a thousand: 1.5 with prefix index 1 is
        // 1500.
        return double(v.Number()) * std::pow(1000.0, v.PrefixIndex());
    }
    int Count(const std::string& code) const { return int(std::count(Codes.begin(), Codes.end(), code)); }

    engine::testing::TestEngine E;
    PlaneCreator* Planes = nullptr;
    Planet::PlanetSystem* Planet = nullptr;
    Planet::CountryHandler* Registry = nullptr;
    CameraSystem::CameraController* Rig = nullptr;
    std::vector<std::string> Codes, Kinds;
    // Filled together with Kinds, one entry in each for every collected object.
    std::vector<glm::vec3> At;

private:
    // Declared last so that it is destroyed first: the callback writes into the vectors above and
    // must be cut off before they go.
    engine::ScopedConnection _codes;
};

struct ScenarioPlanesChoosing : ScenarioPlanes
{
    ScenarioPlanesChoosing() : ScenarioPlanes(false) {}
};
} // namespace

TEST_F(ScenarioPlanes, ATappedPlanePaysOnceAndASecondTapPaysNothing)
{
    // A known sum makes the share of the balance visible: with exactly 1000 in the wallet the
    // plane pays between 150 and 200.
    Wallet::Instance()->Add(ResourceType::Soft, 1000.f);
    Interactables::Collectable* plane = Planes->SendPlane(Capital(), RegionAbout(40));
    ASSERT_NE(plane, nullptr);
    // The raw plane pointer dangles once the object is destroyed; this reference turns null and
    // can still be asked.
    engine::Ref<engine::GameObject> object(&plane->Owner());
    E.Seconds(1); // grown to full size, over India still
    const glm::vec2 at = OnScreen(Model(*plane).Position());
    // Converted to the planet's space because the event reports its position there.
    const glm::vec3 where = Planet->Transform().InverseTransformPoint(Model(*plane).Position());
    const double before = Soft();
    const double balance = Soft();
    const double pays = plane->Amount(0).Number() * std::pow(1000.0, plane->Amount(0).PrefixIndex());
    EXPECT_GE(pays, 50 * 1 + balance * 0.1 - 1e-2) << "50 to 100 soft and a tenth of the balance";
    EXPECT_LE(pays, 50 * 2 + balance * 0.1 + 1e-2);

    Tap(at);
    EXPECT_NEAR(Soft(), before + pays, 1e-2);
    EXPECT_EQ(Count("collectable_interact"), 1);
    EXPECT_EQ(Kinds, std::vector<std::string>{"plane"});
    ASSERT_EQ(At.size(), 1u);
    // where its model was, in the planet's space (it flew on a little while the finger was down)
    EXPECT_LT(glm::distance(At[0], where), 0.01f);
    EXPECT_EQ(Count("shoot_down_plane"), 1);
    EXPECT_FALSE(object.Get()) << "it falls and is gone";

    Tap(at);
    EXPECT_NEAR(Soft(), before + pays, 1e-2);
    EXPECT_EQ(Count("shoot_down_plane"), 1);
}

TEST_F(ScenarioPlanes, AnUntappedPlaneTurnsTowardsItsTargetArrivesEvenFlyingHighAndPaysNothing)
{
    IRegion& target = RegionAbout(30);
    Interactables::Collectable* plane = Planes->SendPlane(Capital(), target);
    ASSERT_NE(plane, nullptr);
    // Two globe radii up: its model never comes within a unit of the ground point below it.
    Model(*plane).SetLocalPosition({0, 0, 3});
    engine::Ref<engine::GameObject> object(&plane->Owner());
    const glm::vec3 goal = Planet->Transform().TransformPoint(target.MiddlePosition());
    const double before = Soft();
    // The angle at the centre ignores height, so it measures progress even for a plane lifted far
    // above the ground.
    float last = Angle(Model(*plane).Position(), goal);
    float nearest = last;
    int frame = 1;
    for (; object.Get() && frame < 60 * 20; ++frame)
    {
        E.Frames(1);
        // The frame just played may have destroyed the plane, and its model must not be touched
        // then.
        if (!object.Get()) break;
        const float now = Angle(Model(*plane).Position(), goal);
        // Until it arrives it only ever comes closer; then it shrinks away over the target.
        if (nearest > PlaneCreator::ARRIVAL_DEGREES + 0.2f)
        {
            EXPECT_LT(now, last) << "frame " << frame << ": it turns away from its target";
        }
        nearest = std::min(nearest, now);
        last = now;
    }
    EXPECT_FALSE(object.Get()) << "still flying after 20 seconds";
    // At 6 degrees a second, 30 degrees take about 300 frames. The bound is 240 because the region
    // is only about 30 degrees away and the plane arrives a little short of it.
    EXPECT_GT(frame, 60 * 4) << "30 degrees at 6 a second";
    // Shows that the plane vanished at its target and not somewhere on the way.
    EXPECT_LE(nearest, PlaneCreator::ARRIVAL_DEGREES + 0.2f);
    EXPECT_DOUBLE_EQ(Soft(), before);
    EXPECT_EQ(Count("shoot_down_plane"), 0);
    EXPECT_EQ(Count("collectable_interact"), 0);
}

TEST_F(ScenarioPlanes, RegionsOnOneLineThroughTheCentreAreNeverPaired)
{
    auto a = std::make_shared<Countries::Region>("A");
    auto b = std::make_shared<Countries::Region>("B");
    auto c = std::make_shared<Countries::Region>("C");
    a->SetMiddlePosition({0, 0, 1});
    b->SetMiddlePosition({0, 0, -1});
    c->SetMiddlePosition({0, 1, 0});
    EXPECT_EQ(Planes->SendPlane(*a, *b), nullptr);
    EXPECT_EQ(Planes->SendPlane(*a, *a), nullptr);

    auto planesNow = [&] { return E->FindObjectsOfType<Interactables::Collectable>(true).size(); };
    // The count includes other collectables, such as the gift, so only its growth is compared.
    const size_t flying = planesNow();
    Planet->Regions = {a, b};
    // The creator's own ticking is off, so each tick is made by hand and none comes in between.
    for (int i = 0; i < 20; ++i)
        Planes->Tick();
    EXPECT_EQ(planesNow(), flying) << "an opposite pair sends nothing";

    Planet->Regions = {a, b, c};
    // Of the three pairs, a with c and b with c are at right angles and a with b is opposite.
    // Twenty planes from twenty ticks mean that an unsuitable pair never costs a tick its plane.
    for (int i = 0; i < 20; ++i)
        Planes->Tick();
    EXPECT_EQ(planesNow(), flying + 20) << "every tick finds the pair that is not opposite";
}

TEST_F(ScenarioPlanesChoosing, ATapBeforeTheCountryIsChosenCollectsNothing)
{
    IRegion& from = *Planet->Regions[0];
    Interactables::Collectable* plane = nullptr;
    // Tries regions more than 10 degrees away until one gives a plane; after that the null check
    // skips the rest.
    for (auto& r : Planet->Regions)
        if (!plane && Angle(r->MiddlePosition(), from.MiddlePosition()) > 10)
            plane = Planes->SendPlane(from, *r);
    ASSERT_NE(plane, nullptr);
    E.Seconds(1);
    auto* handler = E->Find("EntitySystem")
                        ->GetComponent<EntitySystem>()
                        ->GetEntityComponent<Interactables::InteractableHandler>();
    // Asks the handler directly, so the refusal is its own and not the effect of a tap that
    // missed.
    EXPECT_FALSE(handler->InteractAt(OnScreen(Model(*plane).Position())));
    EXPECT_FALSE(plane->Collected());
    EXPECT_EQ(Count("collectable_interact"), 0);
}

TEST_F(ScenarioPlanes, TheGiftLiesFromTheFirstFrameAndTheNextComesAfterItsDelay)
{
    auto* generator = E->Find("EntitySystem")
                          ->GetComponent<EntitySystem>()
                          ->GetEntityComponent<Controllers::CollectableGenerator>();
    Interactables::Collectable* gift = generator->CurrentCollectable();
    ASSERT_NE(gift, nullptr) << "placed in the first frame";
    EXPECT_EQ(gift->Owner().Name(), "Gift");
    gift->Interact();
    EXPECT_EQ(Kinds, std::vector<std::string>{"simple"});
    // Read after the gift is collected, since this is the wait for the next one.
    const float delay = generator->Delay();
    EXPECT_GE(delay, 25.f);
    EXPECT_LE(delay, 50.f);
    E.Frames(2);
    EXPECT_EQ(generator->CurrentCollectable(), nullptr) << "its destroy component removed it";
    // Half a second short of the delay there must be no gift, and a second later, half a second
    // past it, there must be one. The two frames already played are well inside that margin.
    E.Seconds(delay - 0.5);
    EXPECT_EQ(generator->CurrentCollectable(), nullptr);
    E.Seconds(1);
    ASSERT_NE(generator->CurrentCollectable(), nullptr);
    EXPECT_NE(generator->CurrentCollectable(), gift);
}
