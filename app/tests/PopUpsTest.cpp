// Pop-ups over the globe in the main scene: which codes make labels, what they say, how long they live.
#include "app/Game.h"
#include "app/tests/PlayerSave.h"
#include "conquest/currency/Wallet.h"
#include "conquest/events/GameplayEventTracker.h"
#include "conquest/log/GameplayEventPopUpSystem.h"
#include "conquest/planes/Collectable.h"
#include "engine/testing/TestEngine.h"
#include "screens/dialogs/EventPopUpPanel.h"
#include "world/globkins/GlobkinHandler.h"
#include "world/model/Unit.h"
#include "world/model/UnitLoader.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <gtest/gtest.h>

using namespace Tavrin::Gameplay;
using PopUps::GameplayEventPopUpSystem;

namespace
{
// Loads the main scene in its constructor, so a test can raise an event on the bus and compare two
// views of the outcome: the panels in the scene and the pop-up system's own list.
struct PopUpScene : ::testing::Test
{
    PopUpScene()
    {
        E->SetBuildScenes(app::ReadBuildScenes(E->GetAssets()));
        // The default key is IND, so the player's country is the same India whose regions the
        // tests use.
        apptest::SavePlayerCountry(E.Data.Path());
        E->LoadScene("Main");
        E.Frames(2);
        auto* entities = E->Find("EntitySystem")->GetComponent<EntitySystem>();
        System = entities->GetEntityComponent<GameplayEventPopUpSystem>();
        Bus = entities->GetEntityComponent<Controllers::GameplayEventTracker>();
        Planet = E->Find("Planet")->GetComponent<Planet::PlanetSystem>();
        India = Planet->GetEntityComponent<Planet::CountryHandler>()->GetCountry("IND");
    }
    // Searches the scene anew on each call, so ended labels drop out of the next result. Don't
    // keep the pointers across frames.
    std::vector<Tavrin::UI::EventPopUpPanel*> Labels()
    {
        std::vector<Tavrin::UI::EventPopUpPanel*> out;
        for (auto* l :
             E->Find("MainContainer/PopUps")->GetComponentsInChildren<Tavrin::UI::EventPopUpPanel>())
            out.push_back(l);
        return out;
    }
    // Raises the event by hand and sets no level itself. The arguments are the unit's key, the
    // unit and its region, in that order.
    void Upgrade(Countries::IRegion& region, int army)
    {
        Countries::IUnit* unit = region.Armies()[size_t(army)].get();
        Bus->OnEventTriggered.Raise("army_upgrade", {unit->Key(), unit, &region});
    }

    engine::testing::TestEngine E;
    GameplayEventPopUpSystem* System = nullptr;
    Controllers::GameplayEventTracker* Bus = nullptr;
    Planet::PlanetSystem* Planet = nullptr;
    Countries::ICountry* India = nullptr;
};
} // namespace

// Four events are raised with no frame between them, and three labels are expected at once: two
// for armies, one for the building and none for the nuke. Labels must therefore be made during the
// raise, in the order of the events.
TEST_F(PopUpScene, TwoUpgradesInAFrameShowTwoLabelsOverTheirRegionsForHalfASecond)
{
    Countries::IRegion& a = *India->Regions()[0];
    Countries::IRegion& b = *India->Regions()[1];
    Upgrade(a, 0);
    Upgrade(b, 2);
    // The cast gives the argument the type IUnit*, the same as in Upgrade, instead of the
    // building's own pointer type.
    Bus->OnEventTriggered.Raise(
        "building_upgrade",
        {std::string("city"), static_cast<Countries::IUnit*>(a.Buildings()[0].get()), &a});
    Bus->OnEventTriggered.Raise("nuke", {India, &a}); // no maker
    ASSERT_EQ(Labels().size(), 3u);
    const auto& armies = Utils::UnitLoader::ArmyData();
    EXPECT_EQ(Labels()[0]->_text->GetText(), "+" + armies[0]->GlyphSprite());
    EXPECT_EQ(Labels()[1]->_text->GetText(), "+" + armies[2]->GlyphSprite());
    auto* globkins = Planet->GetEntityComponent<Planet::GlobkinHandler>();
    const auto& popUps = System->CurrentPopUps();
    ASSERT_EQ(popUps.size(), 3u);
    // Each pivot hangs under the globkin of the region named in its event, so the two upgrades
    // must end up under different parents.
    EXPECT_EQ(popUps[0].Pivot->Transform().Parent(),
              &globkins->GetRegionGlobkinTransform(a.Key())->Transform());
    EXPECT_EQ(popUps[1].Pivot->Transform().Parent(),
              &globkins->GetRegionGlobkinTransform(b.Key())->Transform());
    EXPECT_EQ(popUps[0].Pivot->Transform().LocalPosition(), glm::vec3(0, 0, -3));

    // 0.5 s of life: it lives 29 frames, and the frame that takes its life below zero (the 30th, or the
    // 31st if the sum of the frame times lands on zero exactly) ends it
    E.Frames(29);
    EXPECT_EQ(System->CurrentPopUps().size(), 3u);
    // Thirty frames make the 0.5 s, so after 29 about 0.483 s have passed, or 97% of the life. The
    // scale is then close to 1 but need not be exactly 1, hence the tolerance.
    EXPECT_NEAR(Labels()[0]->Transform().LocalScale().x, 1.f, 0.05f) << "near the scale curve's end";
    // 29 + 2 = 31 frames, which covers both possible last frames.
    E.Frames(2);
    EXPECT_TRUE(System->CurrentPopUps().empty());
    EXPECT_TRUE(Labels().empty());
}

// The region is real and the unit is not null; what is out of place is the key, which both the
// event and the unit carry.
TEST_F(PopUpScene, AnUnknownKindMakesNoLabel)
{
    Countries::IRegion& a = *India->Regions()[0];
    Countries::Army stray("no_such_army");
    Bus->OnEventTriggered.Raise("army_upgrade",
                                {std::string("no_such_army"), static_cast<Countries::IUnit*>(&stray), &a});
    EXPECT_TRUE(Labels().empty());
    EXPECT_TRUE(System->CurrentPopUps().empty());
}

TEST_F(PopUpScene, ACollectedGiftShowsWhatItPaidWhereItLay)
{
    auto* wallet = Currency::Wallet::Instance();
    // The wallet is a shared instance, so it is emptied first and the test starts from a known
    // 1000 Soft.
    wallet->Clear();
    wallet->Add(Currency::ResourceType::Soft, 1000.f);
    engine::GameObject* gift = E->Instantiate("Templates/Collectables/Gift", &Planet->Owner());
    auto* collectable = gift->GetComponent<Interactables::Collectable>();
    collectable->Initialize(*E->GetAssets().Load<Interactables::CollectableData>("Collectables/Gift"));
    collectable->Interact();
    const glm::vec3 at{0, 0, 1};
    // The position comes back unchanged as the pivot's local position under the planet, so it is
    // given in the planet's space and not in world space.
    Bus->OnEventTriggered.Raise("collectable_interact", {collectable, std::string("simple"), at});
    ASSERT_EQ(Labels().size(), 1u);
    // The line break is part of the text: even a label with a single amount ends with one.
    EXPECT_EQ(Labels()[0]->_text->GetText(),
              "+" + collectable->Amount(0).ToString() +
                  Currency::Resource::GetResource(Currency::ResourceType::Soft)->Icon() + "\n");
    const auto& popUp = System->CurrentPopUps()[0];
    EXPECT_EQ(popUp.Pivot->Transform().Parent(), &Planet->Transform());
    EXPECT_EQ(popUp.Pivot->Transform().LocalPosition(), at);
    // A gift's label gets a full second, twice the life of an upgrade's.
    EXPECT_FLOAT_EQ(popUp.StartLifeTime, 1.f);
}
