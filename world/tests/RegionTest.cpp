/*
 * Checks the change events of units and regions and the copying of both. A unit raises an event
 * when its level is written, and a region passes its units' events to its own listeners once it is
 * hooked to them. ChangeCounter counts the events of the object it watches, so the tests compare
 * counts before and after writes.
 */
#include "world/model/Region.h"

#include "world/tests/WorldFixtures.h"

#include <gtest/gtest.h>

using namespace world_test;

TEST(UnitTest, SetLevelClampsAtZeroAndAlwaysRaises)
{
    Army army("infantry");
    ChangeCounter changes(army);
    army.SetLevel(-3);
    EXPECT_EQ(army.Level(), 0);
    // Writes 0 over 0 and still counts: the old value is not compared, so the two writes give 2.
    army.SetLevel(0);
    EXPECT_EQ(changes.Count, 2);
    army.SetLevel(7);
    EXPECT_EQ(army.Level(), 7);
}

TEST(UnitTest, BuildingCopyKeepsModelAndTransformAndUpdateKeyIsSilent)
{
    Building b("city", "city_model", TransformData({1, 2, 3}, {4, 5, 6}, {7, 8, 9}));
    b.SetLevel(4);
    ChangeCounter changes(b);
    // Unlike SetLevel, this raises nothing, yet the copy below must carry the new key.
    b.UpdateKey("factory");
    EXPECT_EQ(changes.Count, 0);
    auto copy = Building::CopyFrom(b);
    EXPECT_EQ(copy->Key(), "factory");
    EXPECT_EQ(copy->Level(), 4);
    EXPECT_EQ(copy->ModelKey(), "city_model");
    ASSERT_TRUE(copy->TransformData());
    EXPECT_EQ(copy->TransformData()->Scale, glm::vec3(7, 8, 9));
    // A building without a transform copies to one without a transform, not to one with default
    // values.
    EXPECT_FALSE(Building::CopyFrom(Building("x"))->TransformData());
}

TEST(RegionTest, UnitChangesReachListenersOnlyAfterSubscribingOnce)
{
    auto region = MakeRegion("R1", {1, 2, 3});
    ChangeCounter changes(*region);
    region->Armies()[0]->SetLevel(5);
    EXPECT_EQ(changes.Count, 0);
    region->SubscribeToUnits();
    // The second call must not hook the units again: one army write and one building write give 2,
    // where double hooks would give 4.
    region->SubscribeToUnits();
    region->Armies()[0]->SetLevel(6);
    region->Buildings()[1]->SetLevel(1);
    EXPECT_EQ(changes.Count, 2);
}

TEST(RegionTest, AddedUnitTypesAreHookedAtOnceAndNotTwiceAfterSubscribing)
{
    Region region("R1");
    ChangeCounter changes(region);
    region.AddArmyType("infantry");
    region.AddBuildingType("city");
    EXPECT_EQ(changes.Count, 0);
    region.Armies()[0]->SetLevel(1);
    EXPECT_EQ(changes.Count, 1);
    // Both units were hooked when they were added, so this must skip them; a second hook would
    // bring the next count to 3.
    region.SubscribeToUnits();
    region.Armies()[0]->SetLevel(2);
    EXPECT_EQ(changes.Count, 2);
    auto* added = dynamic_cast<Building*>(region.Buildings()[0].get());
    ASSERT_TRUE(added && added->TransformData());
    EXPECT_EQ(added->TransformData()->Scale, glm::vec3(1));
    EXPECT_EQ(added->TransformData()->Position, glm::vec3(0));
}

TEST(RegionTest, ExploredWriteRaisesEvenUnchanged)
{
    Region region("R1");
    ChangeCounter changes(region);
    region.SetExplored(false);
    region.SetExplored(true);
    EXPECT_TRUE(region.Explored());
    EXPECT_EQ(changes.Count, 2);
}

TEST(RegionTest, CopyIsDeepUnexploredAndUnsubscribed)
{
    auto region = MakeRegion("R1", {1, 2, 3}, {0, 1, 0});
    region->MutableVertices() = {4, 5};
    region->MutableOutline() = {{1, 0, 0}, {0, 1, 0}};
    region->SetMaxLevels(10, 50);
    region->SetExplored(true);
    region->SubscribeToUnits();
    auto copy = Region::CopyFrom(*region);
    // The explored flag is the one value set above that the copy does not take over.
    EXPECT_FALSE(copy->Explored());
    EXPECT_EQ(copy->Key(), "R1");
    EXPECT_EQ(copy->Name(), region->Name());
    EXPECT_EQ(copy->Vertices(), region->Vertices());
    EXPECT_EQ(copy->OutlineVertices(), region->OutlineVertices());
    EXPECT_EQ(copy->MiddlePosition(), glm::vec3(0, 1, 0));
    EXPECT_EQ(copy->MaxBuildingsLevel(), 10);
    EXPECT_EQ(copy->MaxArmiesLevel(), 50);
    ASSERT_EQ(copy->Armies().size(), 3u);
    EXPECT_EQ(copy->Armies()[2]->Level(), 3);
    EXPECT_EQ(copy->Armies()[2]->Key(), "aviation");
    EXPECT_NE(copy->Armies()[2].get(), region->Armies()[2].get());
    ASSERT_EQ(copy->Buildings().size(), 2u);

    // The counters are attached after the setup writes, so both start at 0.
    ChangeCounter original(*region);
    ChangeCounter copied(*copy);
    // Reaches neither counter: the original has its own army, still at level 1, and the copy is
    // not hooked to its units although its source was.
    copy->Armies()[0]->SetLevel(9);
    EXPECT_EQ(region->Armies()[0]->Level(), 1);
    EXPECT_EQ(original.Count, 0);
    EXPECT_EQ(copied.Count, 0);
}
