/*
 * Checks the rules that decide when an advert may be shown, from the campaign name that carries
 * them to the stored set in force. Separate parsers take the cooldowns and the network list from
 * the name. A rule set is then asked with the time of the last advert and the playtime record,
 * while the run's clock is a static value that the tests set by hand. Stored sets are kept by
 * source, and one is chosen by rank. A playtime record planted by a test has to be stored before
 * the advert layer is made.
 */
#include "ServicesFixture.h"

using Brimlet::AFAttributionSetup;
using Brimlet::ICDData;
using Brimlet::ROFData;
using Source = AFAttributionSetup::ICDSource;

TEST(CampaignNameTest, RulesComeFromTheNumbersAfterIcd)
{
    struct Case
    {
        const char* Name;
        bool HasRules;
        int General, Session, Between;
        // Of these names only ICD_1 asks for the tutorial; larger general cooldowns such as 120 or
        // 300 leave it off.
        bool Tutorial;
    };
    // The first number is required: without a readable one there are no rules at all. The second
    // and third are optional and fall back to 30.
    const Case cases[] = {
        {"promo_ICD_120_60_45_ROFS_netA_netB_ROFE", true, 120, 60, 45, false},
        {"ICD_1", true, 1, 30, 30, true},
        {"ICD_300_x_45", true, 300, 30, 30, false}, // a bad session keeps both defaults
        {"ICD_300_20_x", true, 300, 20, 30, false},
        {"ICD_300_99999999999", true, 300, 30, 30, false}, // overflow keeps the default
        {"ICD_x_5", false, 0, 0, 0, false},
        {"ICD", false, 0, 0, 0, false},
        {"ICD_", false, 0, 0, 0, false},
        {"ICD_99999999999", false, 0, 0, 0, false},
        {"ICDX_5", false, 0, 0, 0, false}, // no part is exactly "ICD"
        {"promo_summer", false, 0, 0, 0, false},
        {"", false, 0, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        const auto rules = AFAttributionSetup::ParseICDData(c.Name, engine::DateTime());
        ASSERT_EQ(rules.has_value(), c.HasRules) << c.Name;
        // Rows without rules stop here, so the zeros in their number columns are never compared.
        if (!rules) continue;
        EXPECT_EQ(rules->cooldownGeneral, c.General) << c.Name;
        EXPECT_EQ(rules->cooldownSession, c.Session) << c.Name;
        EXPECT_EQ(rules->cooldownBetween, c.Between) << c.Name;
        EXPECT_EQ(rules->tutorialRequired, c.Tutorial) << c.Name;
    }
}

TEST(CampaignNameTest, NetworksLieBetweenTheTags)
{
    // Repeated underscores give no empty names. A missing start tag, tags in the wrong order or
    // tags run together give an empty list.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"promo_ROFS_netA_netB_ROFE", {"netA", "netB"}},
        {"ROFS__netA___ROFE_x", {"netA"}},
        {"promo_netA_ROFE", {}},
        {"ROFE_netA_ROFS", {}},
        {"ROFSROFE", {}},
    };
    for (const auto& [name, networks] : cases)
        EXPECT_EQ(ROFData::ParseDataFromCampaignName(name).monetizationNetworks, networks) << name;
    // Network names are compared with case, so "neta" does not match "netA". An empty list allows
    // every network, so a campaign without the tags does not block revenue.
    ROFData limits{{"netA"}};
    EXPECT_TRUE(limits.CheckAFRevenueSendConditions("netA"));
    EXPECT_FALSE(limits.CheckAFRevenueSendConditions("neta"));
    EXPECT_TRUE(ROFData{}.CheckAFRevenueSendConditions("any"));
    EXPECT_EQ(ROFData{}.GetCampaignString(), "null");
    EXPECT_EQ(ROFData{}.ToString(), "ROFData is empty");
    EXPECT_EQ((ROFData{{"a", "b"}}).ToString(), "a,b");
}

TEST(CampaignNameTest, CampaignStringsAndText)
{
    ICDData d;
    d.cooldownGeneral = 120;
    EXPECT_EQ(d.GetCampaignString("ICD", engine::DateTime()), "ICD_120_30_30");
    // A value of -1 leaves the number out of the name. They are dropped from the end, since a
    // number is known only by its place: 120, 30, 30 shrinks to ICD_120_30 and then to ICD_120.
    d.cooldownBetween = -1;
    EXPECT_EQ(d.GetCampaignString("ICD", engine::DateTime()), "ICD_120_30");
    d.cooldownSession = -1;
    EXPECT_EQ(d.GetCampaignString("ICD", engine::DateTime()), "ICD_120");
    engine::LogCapture log;
    d.cooldownGeneral = -5;
    EXPECT_EQ(d.GetCampaignString("ICD", engine::DateTime()), "Error");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Parsing Error! cooldownGeneral = -5"));
    EXPECT_EQ(ICDData{}.ToString(),
              "cooldownGeneral = 0, cooldownSession = 30, cooldownBetween = 30,tutorialRequiredFlag = False, "
              "icdSource = LOCAL");
}

using ShowConditionsTest = ServicesFixture;

TEST_F(ShowConditionsTest, GapAfterTheLastAdvertMustBeLongerThanTheBetweenCooldown)
{
    MakeAds(false);
    E.Frames(1);
    ICDData rules; // session 30, between 30
    // At a run clock of 100 an advert at 70 lies exactly 30 s back, which is not longer than 30
    // and is refused. One at 69.5 lies 30.5 s back and passes.
    Brimlet::PlaytimeDataSaver::TimeUnscaled = 100;
    EXPECT_TRUE(rules.IsShowConditionsMet(0, Saver));
    EXPECT_FALSE(rules.IsShowConditionsMet(70, Saver));
    EXPECT_TRUE(rules.IsShowConditionsMet(69.5f, Saver));
    Brimlet::PlaytimeDataSaver::TimeUnscaled = 29;
    EXPECT_FALSE(rules.IsShowConditionsMet(0, Saver)); // the session cooldown
    // Without a record the session cooldown is not applied: at clock 29 a last advert time of 0
    // passes, though the same call with the record was refused just above.
    EXPECT_FALSE(rules.IsShowConditionsMet(70, nullptr));
    EXPECT_TRUE(rules.IsShowConditionsMet(0, nullptr));
    EXPECT_TRUE(Log.Contains(engine::LogLevel::Error, "This is Wrong! PlaytimeDataSaver is NULL!"));
}

TEST_F(ShowConditionsTest, GeneralCooldownBands)
{
    Store("playtimedata", R"({"prevSessionsPlaytime":250.0,"installDate":"2026-12-31T23:00:00.0000000Z"})");
    MakeAds(false);
    E.Frames(1);
    struct Case
    {
        int General;
        double RunClock;
        bool Shown;
    };
    // The install was an hour ago (the fake clock reads 2027-01-01T00:00Z); 250 s were played before.
    const Case cases[] = {
        {300, 49, false}, {300, 50, true},   // playtime band: 250 + 50
        {100, 29, false}, {100, 30, true},   // never before the session cooldown
        {3600, 30, true}, {3601, 30, false}, // time-since-install band
        {0, 30, true},    {1, 30, true},
    };
    for (const Case& c : cases)
    {
        ICDData rules;
        rules.cooldownGeneral = c.General;
        Brimlet::PlaytimeDataSaver::TimeUnscaled = c.RunClock;
        EXPECT_EQ(rules.IsShowConditionsMet(0, Saver), c.Shown) << c.General << " at " << c.RunClock;
    }
}

TEST_F(ShowConditionsTest, ClockSetBackBeforeTheInstallDateStillLetsPlaytimeEndTheCooldown)
{
    // The install date lies months ahead of the fake clock, so the time since the install is
    // negative and can never end the cooldown. Playtime must do it: 7000 + 100 falls short of
    // 7200, and 7000 + 200 reaches it.
    Store("playtimedata", R"({"prevSessionsPlaytime":7000.0,"installDate":"2027-06-01T00:00:00.0000000Z"})");
    MakeAds(false);
    E.Frames(1);
    ICDData rules;
    rules.cooldownGeneral = 7200;
    Brimlet::PlaytimeDataSaver::TimeUnscaled = 100;
    EXPECT_FALSE(rules.IsShowConditionsMet(0, Saver));
    Brimlet::PlaytimeDataSaver::TimeUnscaled = 200;
    EXPECT_TRUE(rules.IsShowConditionsMet(0, Saver));
}

TEST_F(ShowConditionsTest, TutorialRequiredWaitsForTheRecordsFlag)
{
    MakeAds(false);
    E.Frames(1);
    ICDData rules;
    rules.tutorialRequired = true;
    // 100 s clear both the session and the between cooldown, so the missing tutorial is the only
    // thing left that can refuse.
    Brimlet::PlaytimeDataSaver::TimeUnscaled = 100;
    EXPECT_FALSE(rules.IsShowConditionsMet(0, Saver));
    Brimlet::AdsManager::SetTutorialComplete(true);
    EXPECT_TRUE(rules.IsShowConditionsMet(0, Saver));
}

using RulesInForceTest = ServicesFixture;

TEST_F(RulesInForceTest, FirstRunStoresTheLocalRulesAndLaterRunsKeepThem)
{
    ICDData local;
    local.cooldownBetween = 45;
    // The first call finds nothing stored, so it writes the local rules and returns them. Later
    // calls return the stored set.
    EXPECT_EQ(AFAttributionSetup::GetPrioritizedICDData(local)->cooldownBetween, 45);
    EXPECT_EQ(Stored("afattrdataset2")["datasList"][0]["cooldownBetween"], 45);
    local.cooldownBetween = 10; // a changed scene default does not replace the stored one
    EXPECT_EQ(AFAttributionSetup::GetPrioritizedICDData(local)->cooldownBetween, 45);
}

TEST_F(RulesInForceTest, CampaignRulesOutrankLocalOnesAndReplaceTheirOwnSource)
{
    MakeAll();
    E.Frames(2);
    ICDData campaign;
    campaign.cooldownGeneral = 120;
    AFAttributionSetup::ProcessNewICDData(campaign, Source::NON_ORGANIC);
    EXPECT_EQ(Ads->Icd().cooldownGeneral, 120);
    EXPECT_EQ(Ads->Icd().icdSource, Source::NON_ORGANIC);
    campaign.cooldownGeneral = 240;
    AFAttributionSetup::ProcessNewICDData(campaign, Source::NON_ORGANIC);
    // One set is local and one comes from the campaign. The second campaign set took the place of
    // the first and was not added as a third.
    EXPECT_EQ(Stored("afattrdataset2")["datasList"].size(), 2u);
    // The local defaults passed in have a general cooldown of 0 and lose to the stored campaign
    // set.
    EXPECT_EQ(AFAttributionSetup::GetPrioritizedICDData(ICDData{})->cooldownGeneral, 240);
}

TEST_F(RulesInForceTest, DamagedRulesRecordIsLoggedAndTheLocalRulesReplaceIt)
{
    // A source of 7 makes the whole record unreadable. It is then treated as absent, and the local
    // set is written in its place with source 0.
    Store("afattrdataset2", R"({"datasList":[{"icdSource":7}]})");
    ICDData local;
    EXPECT_EQ(AFAttributionSetup::GetPrioritizedICDData(local)->icdSource, Source::LOCAL);
    EXPECT_TRUE(Log.Contains(engine::LogLevel::Warning, "\"afattrdataset2\" cannot be read"));
    EXPECT_EQ(Stored("afattrdataset2")["datasList"][0]["icdSource"], 0);
}
