/*
 * Checks the country lists read from settings, and the failure when the settings are absent.
 * CountryExceptor keeps its state in statics, so each test resets it before and after use to keep
 * one test's lists out of the next.
 */
#include "world/model/CountryExceptor.h"

#include "engine/testing/TestEngine.h"
#include "world/tests/WorldFixtures.h"

#include <gtest/gtest.h>

using namespace world_test;

class CountryExceptorTest : public ::testing::Test
{
protected:
    void SetUp() override { CountryExceptor::Reset(); }
    void TearDown() override { CountryExceptor::Reset(); }
    // As a member it is constructed before SetUp and destroyed after TearDown, so both resets run
    // while the engine exists.
    engine::testing::TestEngine Engine{GLOBKINS_TEST_DATA_DIR};
};

TEST_F(CountryExceptorTest, ListsComeFromCountrySettings)
{
    EXPECT_EQ(CountryExceptor::GetUndefinedCountry(), "UNDEFINED");
    EXPECT_TRUE(CountryExceptor::IsBlacklisted(Country("UNDEFINED", "UNDEFINED", "")));
    EXPECT_TRUE(CountryExceptor::IsBlacklisted(Country("Ghost Realm", "GHO", ""))) << "by name";
    EXPECT_TRUE(CountryExceptor::IsBlacklisted(Country("Someone", "UNDEFINED", ""))) << "by key";
    EXPECT_FALSE(CountryExceptor::IsBlacklisted(Country("Alpha", "AAA", "")));
    EXPECT_TRUE(CountryExceptor::IsVoidlistedByName("CCC"));
    EXPECT_FALSE(CountryExceptor::IsVoidlistedByName("AAA"));
}

TEST(CountryExceptorMissingTest, MissingSettingsFailAtFirstCheck)
{
    engine::testing::TempDir empty;
    engine::testing::TestEngine engine(empty.Path());
    CountryExceptor::Reset();
    EXPECT_THROW(CountryExceptor::GetUndefinedCountry(), std::out_of_range);
    // The second call throws too: a failed load must not pass for an empty list.
    EXPECT_THROW(CountryExceptor::IsVoidlistedByName("X"), std::out_of_range);
    CountryExceptor::Reset();
}
