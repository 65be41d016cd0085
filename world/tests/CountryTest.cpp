/*
 * Checks how a Country finds its capital, passes on the changes of its regions and copies itself.
 * The capital is worked out when read and then cached, with the first region as the fallback, so
 * the order of reads and writes matters in these tests. Changes of regions and units reach the
 * country only while it is subscribed to them.
 */
#include "world/model/Country.h"

#include "world/tests/WorldFixtures.h"

#include <gtest/gtest.h>

using namespace world_test;

TEST(CountryTest, CapitalResolution)
{
    auto a = MakeRegion("A");
    auto b = MakeRegion("B");
    auto c = MakeRegion("C");

    Country empty("E", "E", "");
    EXPECT_EQ(empty.Capital(), nullptr);

    auto country = MakeCountry("K", {a, b, c});
    EXPECT_EQ(country->Capital(), a) << "no key: the first region";
    EXPECT_EQ(country->CapitalKey(), "A");

    country->SetCapitalKey("C");
    EXPECT_EQ(country->Capital(), a) << "a cached capital survives a key-only write";
    country->SetCapital(c);
    EXPECT_EQ(country->Capital(), c);

    auto other = MakeCountry("L", {a, b});
    // No capital has been read yet, so the key is looked up; it matches no region, and the
    // fallback then overwrites it with "A".
    other->SetCapitalKey("missing");
    EXPECT_EQ(other->Capital(), a);
    EXPECT_EQ(other->CapitalKey(), "A");

    other->SetCapital(nullptr);
    // The key is read before Capital(), which picks the first region again.
    EXPECT_EQ(other->CapitalKey(), "");
    EXPECT_EQ(other->Capital(), a);
}

TEST(CountryTest, RemovingTheCapitalMakesTheFirstRemainingRegionCapital)
{
    auto a = MakeRegion("A");
    auto b = MakeRegion("B");
    auto country = MakeCountry("K", {a, b});
    country->SetCapital(a);
    EXPECT_TRUE(country->RemoveRegion(a.get()));
    // The local pointer keeps the removed region alive, so its address can be passed a second
    // time.
    EXPECT_FALSE(country->RemoveRegion(a.get()));
    EXPECT_EQ(country->Capital(), b);
    EXPECT_EQ(country->CapitalKey(), "B");
    EXPECT_TRUE(country->RemoveRegion(b.get()));
    EXPECT_EQ(country->Capital(), nullptr);
}

TEST(CountryTest, SubscribedCountryHearsItsRegionsAndUnitsUntilRemoved)
{
    auto a = MakeRegion("A");
    auto b = MakeRegion("B");
    auto country = MakeCountry("K", {a});
    ChangeCounter changes(*country);
    a->SetExplored(true);
    EXPECT_EQ(changes.Count, 0);

    country->SubscribeToRegions();
    // The region was already explored, yet this counts: SetExplored notifies without comparing
    // values.
    a->SetExplored(true);
    EXPECT_EQ(changes.Count, 1);
    country->AddRegion(b);
    b->Armies()[1]->SetLevel(3); // adding subscribes the region to its units
    EXPECT_EQ(changes.Count, 2);
    country->RemoveRegion(b.get());
    b->SetExplored(true);
    EXPECT_EQ(changes.Count, 2);

    country->SetFlag("Flags/new");
    EXPECT_EQ(changes.Count, 3);
    country->SetName("Renamed");
    EXPECT_EQ(changes.Count, 3);
}

TEST(CountryTest, CopyIsDeepWithCapitalKeyButNoCacheOrSubscription)
{
    auto a = MakeRegion("A", {1, 1, 1});
    auto b = MakeRegion("B", {2, 2, 2});
    auto country = MakeCountry("K", {a, b}, "Kingdom");
    country->SetColor({0.5f, 0.25f, 1, 1});
    country->SetMiddlePosition({0, 0, 1});
    country->SetCapital(b);
    country->SubscribeToRegions();

    auto copy = Country::CopyFrom(*country);
    EXPECT_EQ(copy->Name(), "Kingdom");
    EXPECT_EQ(copy->Flag(), "Flags/K");
    EXPECT_EQ(copy->Color(), engine::Color(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(copy->MiddlePosition(), glm::vec3(0, 0, 1));
    EXPECT_FALSE(copy->Subscribed());
    ASSERT_EQ(copy->Regions().size(), 2u);
    EXPECT_NE(copy->Regions()[0], a);
    EXPECT_EQ(copy->Capital()->Key(), "B");
    // The capital must be the copy's own region; a copied cache would still point at b in the
    // original.
    EXPECT_EQ(copy->Capital(), copy->Regions()[1]);
}
