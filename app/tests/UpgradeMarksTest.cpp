// The marks over the player's globkins whose region can afford a building upgrade.
#include "app/tests/PlayingWorld.h"
#include "conquest/currency/Wallet.h"
#include "conquest/upgrades/UpgradeHandler.h"
#include "framework/utils/SphereObject.h"
#include "world/borders/CountryBorderGroup.h"
#include "world/globkins/GlobkinHandler.h"
#include "world/marks/GlobkinUpgradeVisual.h"
#include "world/planet/PlanetChunkSystem.h"

using namespace Tavrin::Gameplay;
using Currency::ResourceType;
using Currency::Wallet;

namespace
{
// Works on the world that PlayingWorld sets up. The tests change building levels and the soft
// currency, then look at the marks straight away, without running a frame in between.
struct UpgradeMarks : apptest::PlayingWorld
{
    void SetUp() override
    {
        apptest::PlayingWorld::SetUp();
        Marks = Planet->GetEntityComponent<Planet::GlobkinUpgradeVisual>();
        Globkins = Planet->GetEntityComponent<Planet::GlobkinHandler>();
    }
    void SetSoft(float amount) { Wallet::Instance()->Set(ResourceType::Soft, Base::BigNumber(amount)); }
    // Marks come from a pool whose panels stay in the list while hidden, so active panels are
    // counted and not the list's size.
    int Shown() const
    {
        int n = 0;
        for (auto& p : Marks->Panels())
            n += p->ActiveSelf() ? 1 : 0;
        return n;
    }
    // The globkin body a mark hangs on.
    engine::GameObject* Holder(size_t i) const { return Marks->Panels()[i]->Parent(); }

    // Both pointers are looked up again for each test, after the base SetUp has built the planet
    // they are components of.
    Planet::GlobkinUpgradeVisual* Marks = nullptr;
    Planet::GlobkinHandler* Globkins = nullptr;
};
} // namespace

TEST_F(UpgradeMarks, TheCapitalShowsAMarkExactlyWhenItsCheapestBuildingIsAffordable)
{
    Region* capital = Player->Capital().get();
    for (auto& b : capital->Buildings())
        b->SetLevel(1);
    SetSoft(0);
    EXPECT_FALSE(Marks->Panels()[0]->ActiveSelf());
    // Asked for only after the levels are set to 1, because the cost depends on them.
    const float price = Component<Controllers::UpgradeHandler>()->GetMinCost(*capital);
    // Exactly the price and not a unit more: the mark must already appear when wallet and cost are
    // equal.
    SetSoft(price);
    ASSERT_TRUE(Marks->Panels()[0]->ActiveSelf());
    EXPECT_EQ(Holder(0), Globkins->GetCapitalGlobkinTransform(Player->Key())->ChildObject.Get());

    // Every building at its maximum: nothing left to buy, however rich.
    for (auto& b : capital->Buildings())
        b->SetLevel(10);
    // The wallet changes after the levels do, so the mark is judged on a fresh wallet change with
    // nothing left to buy.
    SetSoft(1e12f);
    EXPECT_FALSE(Marks->Panels()[0]->ActiveSelf());
}

TEST_F(UpgradeMarks, RegionsInViewTakeThePoolInChunkOrderAndOnlyThePlayersGetOne)
{
    // Every region of the player's is in the mirror once the country has changed.
    for (auto& r : Player->Regions())
        for (auto& b : r->Buildings())
            b->SetLevel(1);
    Player->Capital()->TriggerChangeEvent();
    SetSoft(1e12f);
    const auto& pool = Marks->Panels();
    EXPECT_LE(Shown(), int(pool.size()));
    // Panel 0 is the capital's, as the test above checks, so the other regions take panels from 1
    // on.
    size_t used = 1;
    auto* chunks = Planet->GetEntityComponent<Planet::PlanetChunkSystem>();
    for (auto* chunk : chunks->ActiveChunks())
    {
        // Once the pool is used up, further regions get no mark. With 4 panels, the first three
        // matching chunks take 1, 2 and 3.
        if (used >= pool.size()) break;
        const std::string& key = chunk->Border->Key();
        // A chunk that is not the player's, or has no small globkin, is passed over without using
        // up a panel, so the marks stay packed at the front of the pool.
        if (!Player->GetRegion(key) || !Globkins->SmallGlobkins().count(key)) continue;
        EXPECT_TRUE(pool[used]->ActiveSelf()) << key;
        EXPECT_EQ(Holder(used), Globkins->GetRegionGlobkinTransform(key)->ChildObject.Get()) << key;
        ++used;
    }
    // Carries on from where the loop above stopped; if the pool was filled, there is nothing left
    // to check.
    for (; used < pool.size(); ++used)
        EXPECT_FALSE(pool[used]->ActiveSelf()) << "mark " << used << " has no globkin in view";
}

TEST(UpgradeMarksBeforeAChoice, AWalletChangeShowsNothing)
{
    // Uses a plain TestEngine instead of the PlayingWorld fixture, since the point is the main
    // scene before a country has been chosen.
    engine::testing::TestEngine e;
    e->SetBuildScenes(app::ReadBuildScenes(e->GetAssets()));
    e->LoadScene("Main");
    e.Frames(2);
    auto* marks = e->Find("Planet")
                      ->GetComponent<Tavrin::Gameplay::Planet::PlanetSystem>()
                      ->GetEntityComponent<Planet::GlobkinUpgradeVisual>();
    // The same wealth that brings marks up in the test above, so money cannot be the reason that
    // none are shown here.
    Wallet::Instance()->Set(ResourceType::Soft, Base::BigNumber(1e12f));
    for (auto& p : marks->Panels())
        EXPECT_FALSE(p->ActiveSelf());
}
