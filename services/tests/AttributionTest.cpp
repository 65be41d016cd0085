#include "ServicesFixture.h"

#include "services/adverts/ImpressionData.h"
#include "services/analytics/DesktopAnalytics.h"
#include "services/attribution/DesktopAttribution.h"

#include <fstream>

using AttributionTest = ServicesFixture;

TEST_F(AttributionTest, FirstLaunchWithACampaignStartsItsRulesAndNetworks)
{
    // The campaign name carries two settings: ICD_120_60_45 holds the three cooldowns, and the
    // names between ROFS and ROFE form the network list. The answer is planted before MakeAll, so
    // the service already holds it when it starts.
    Fakes.Attribution->Conversion = {{"is_first_launch", true},
                                     {"media_source", "netA_int"},
                                     {"install_time", "2026-12-20 10:11:12.345"},
                                     {"campaign", "promo_ICD_120_60_45_ROFS_netA_netB_ROFE"}};
    // With the answer held back for three frames, the check after three frames finds no event and
    // the one after five does. Raising this number means running more frames below.
    Fakes.Attribution->AnswerFrames = 3;
    MakeAll();
    E.Frames(3);
    EXPECT_EQ(Fakes.ProductAnalytics->Find("af_campaign"), nullptr); // the answer is not there yet
    E.Frames(2);
    const auto* event = Fakes.ProductAnalytics->Find("af_campaign");
    ASSERT_NE(event, nullptr);
    // Comparing the dumped text pins the order of the keys as well as their values. The campaign
    // is split into its two tagged pieces, and the leading "promo" appears in neither.
    EXPECT_EQ(event->Params.dump(),
              R"({"icd_data":"ICD_120_60_45","media_source":"netA_int","rof_data":"ROFS_netA_netB_ROFE"})");
    EXPECT_FALSE(event->FlushedRightAfter);
    EXPECT_EQ(Ads->Icd().cooldownGeneral, 120);
    EXPECT_EQ(Ads->Icd().icdSource, Brimlet::AFAttributionSetup::ICDSource::NON_ORGANIC);
    // The service's install time replaces the stored one. It is read as UTC, and the milliseconds
    // .345 come back as the seven digits .3450000.
    EXPECT_EQ(Saver->Data()->installDate.ToString(), "2026-12-20T10:11:12.3450000Z");
    // The tagged piece is split at its underscores, so ROFS_netA_netB_ROFE is stored as two
    // separate names without the tags.
    EXPECT_EQ(Stored("afrofdataset")["monetizationNetworks"], (nlohmann::json{"netA", "netB"}));
    EXPECT_EQ(Fakes.ProductAnalytics->ExternalAttributions.size(), 1u);
    EXPECT_TRUE(Log.Contains("[Brimlet] Attribution collected: promo_ICD_120_60_45_ROFS_netA_netB_ROFE"));
    // The order the attribution service was driven in.
    EXPECT_EQ(Fakes.Attribution->Calls,
              (std::vector<std::string>{"SetDebug false", "Init", "EnableConsentDataCollection", "Start"}));
}

TEST_F(AttributionTest, OtherConversionAnswers)
{
    // Each case runs in an engine of its own, so a case states its whole outcome: what the service
    // answers, what must be logged and what may change.
    struct Case
    {
        const char* What;
        nlohmann::json Data;
        std::string Failure;
        const char* Logged;
        // True where the install date must differ from 2027-01-01T00:00:00, the fake clock's
        // start. Only the "not first launch" row brings a readable install time, so only that row
        // replaces the date.
        bool DateReplaced;
        bool CampaignRules;
    };
    const Case cases[] = {
        {"not first launch",
         {{"is_first_launch", false}, {"install_time", "2026-12-20 10:00:00"}},
         "",
         "[Brimlet] Not first launch",
         true,
         false},
        {"first without campaign",
         {{"is_first_launch", true}, {"campaign", nullptr}},
         "",
         "[Brimlet] Campaign in json is null",
         false,
         false},
        {"unreadable install time",
         {{"is_first_launch", true}, {"install_time", "soon"}, {"campaign", "ICD_5"}},
         "",
         "stored install date is kept",
         false,
         true},
        {"failure", nullptr, "timeout", "[Brimlet] onConversionDataFail", false, false},
    };
    for (const Case& c : cases)
    {
        // A fresh engine, log and fakes for each row keep a stored date or a rule set from leaking
        // into the next one. Conversion data also count only once per run, so one shared hub could
        // not serve all rows.
        engine::testing::TestEngine engine;
        engine::LogCapture log;
        services::testing::FakeServices fakes(*engine);
        fakes.Attribution->Conversion = c.Data;
        fakes.Attribution->Failure = c.Failure;
        engine::GameObject* hub = engine->CreateObject("Analytics");
        hub->AddComponent<BrimletAnalytics::ZorvikComp>();
        hub->AddComponent<BrimletAnalytics::PellowComp>();
        hub->AddComponent<BrimletAnalytics::AnalyticsManager>();
        engine::GameObject* adsObject = engine->CreateObject("Ads");
        auto* ads = adsObject->AddComponent<Brimlet::AdsManager>();
        ads->m_initializeOnStart = false;
        adsObject->AddComponent<AcceptTermsOnStart>();
        engine.Frames(4);
        EXPECT_TRUE(log.Contains(c.Logged)) << c.What;
        const std::string date = ads->Playtime()->Data()->installDate.ToString();
        // The comparison works both ways: a row with DateReplaced false must keep exactly the fake
        // clock's date, not merely some valid one.
        EXPECT_EQ(date != "2027-01-01T00:00:00.0000000Z", c.DateReplaced) << c.What << " " << date;
        // Even an install time such as "soon" must not wipe the date to zero ticks, since the
        // cooldown rules measure the time since the install from it.
        EXPECT_NE(ads->Playtime()->Data()->installDate.GetTicks(), 0) << c.What;
        // Only a campaign on a first launch starts rules, whatever became of the install time.
        EXPECT_EQ(ads->Icd().icdSource == Brimlet::AFAttributionSetup::ICDSource::NON_ORGANIC,
                  c.CampaignRules)
            << c.What;
    }
}

TEST_F(AttributionTest, ConversionDataAreHandledOncePerRun)
{
    Fakes.Attribution->Conversion = nlohmann::json{{"is_first_launch", false}};
    MakeAll();
    E.Frames(3);
    // A second answer is delivered by hand after the first was handled in the frames above. Its
    // ICD_500 would set the general cooldown to 500 if it were taken.
    Pellow->onConversionDataSuccess({{"is_first_launch", true}, {"campaign", "ICD_500"}});
    EXPECT_EQ(Ads->Icd().cooldownGeneral, 0);
    // The guard covers the rules only: the raw answer is still passed on to product analytics each
    // time, so two answers give two entries.
    EXPECT_EQ(Fakes.ProductAnalytics->ExternalAttributions.size(), 2u);
}

TEST_F(AttributionTest, RevenueGoesWhereTheNetworkListAllows)
{
    // Stored before MakeAll so that the components find the list when they load. With only netA
    // listed, revenue from netB must take the other route.
    Store("afrofdataset", R"({"monetizationNetworks":["netA"]})");
    MakeAll();
    engine::GameObject* hubObject = &Hub->Owner();
    hubObject->AddComponent<Brimlet::KelvarnComp>();
    E.Frames(3);
    // netB is not on the list, so no revenue record goes out. The amount travels instead in a
    // custom event named after the network, as text under the network's own name: 0.25 becomes
    // {"netB", "0.25"}.
    Brimlet::ImpressionData netB{0.25, "netB", "unit-1", "inter_unit", "INTER", "DE", "level"};
    Brimlet::MediationImpressions::e_onAdRevenuePaid.Raise(&netB);
    EXPECT_TRUE(Fakes.Attribution->Revenues.empty());
    ASSERT_EQ(Fakes.Attribution->SentEvents.size(), 1u);
    EXPECT_EQ(Fakes.Attribution->SentEvents[0].first, "ad_revenue_custom_netB");
    EXPECT_EQ(Fakes.Attribution->SentEvents[0].second,
              (services::StringPairs{{"ad_type", "INTER"}, {"netB", "0.25"}}));
    // App analytics does not follow the network list; the same impression is logged there although
    // its revenue was held back from attribution.
    ASSERT_EQ(Fakes.AppAnalytics->LoggedEvents.size(), 1u);
    EXPECT_EQ(Fakes.AppAnalytics->LoggedEvents[0].first, "ad_impression");

    Brimlet::ImpressionData netA{0.5, "netA", "unit-2", "reward_unit", "REWARDED", "DE", "revive"};
    Brimlet::MediationImpressions::e_onAdRevenuePaid.Raise(&netA);
    ASSERT_EQ(Fakes.Attribution->Revenues.size(), 1u);
    // The impression built above holds neither of these two values, so both are supplied on the
    // way to the attribution service.
    EXPECT_EQ(Fakes.Attribution->Revenues[0].MediationNetwork, "Adnex");
    EXPECT_EQ(Fakes.Attribution->Revenues[0].Currency, "USD");

    // Three impressions that must not reach attribution as revenue although netA is listed: a zero
    // amount, a missing amount, and a real amount from the country CN.
    for (Brimlet::ImpressionData ignored :
         {Brimlet::ImpressionData{0.0, "netA", "", "", "", "DE", ""},
          Brimlet::ImpressionData{std::nullopt, "netA", "", "", "", "DE", ""},
          Brimlet::ImpressionData{1.0, "netA", "", "", "", "CN", ""}})
        Brimlet::MediationImpressions::e_onAdRevenuePaid.Raise(&ignored);
    EXPECT_EQ(Fakes.Attribution->Revenues.size(), 1u);
    // The three entries are netB, netA and the CN impression. The ones with a zero or missing
    // amount are logged nowhere.
    EXPECT_EQ(Fakes.AppAnalytics->LoggedEvents.size(), 3u); // the CN one counts there
}

TEST_F(AttributionTest, HubRulesAndTheEventsItForwards)
{
    MakeAll();
    E.Frames(2);
    // MakeAll and the frames have already initialised the hub, so this extra call must end in an
    // error in the log.
    Hub->Init();
    EXPECT_TRUE(Log.Contains(engine::LogLevel::Error, "initialize for the second time"));
    engine::GameObject* second = E->CreateObject("Second");
    second->AddComponent<BrimletAnalytics::AnalyticsManager>();
    EXPECT_TRUE(Log.Contains(engine::LogLevel::Error, "Already have Analytics on scene!"));

    // Null parameters are sent as an empty object, so a reader of the events can rely on finding
    // an object.
    BrimletAnalytics::AnalyticsManager::CustomEvent("no_params", nullptr, false);
    EXPECT_EQ(Fakes.ProductAnalytics->Find("no_params")->Params.dump(), "{}");
    Brimlet::AdInfo info{"revive", Brimlet::AdsManager::EAdType::REWARDED, false, "available"};
    Brimlet::AdsManager::e_onAdAvailable.Raise(&info);
    EXPECT_EQ(Fakes.ProductAnalytics->Find("video_ads_available")->Params.dump(),
              R"({"ad_type":"rewarded","placement":"revive","connection":false,"result":"available"})");
    // With no advert data the network is sent as "unknown", and the error code is sent as the text
    // "3", not as a number.
    Brimlet::AdsManager::e_onAdDisplayError.Raise(nullptr, Brimlet::AdError{"", 3},
                                                  Brimlet::AdsManager::EAdType::INTER, "level");
    EXPECT_EQ(Fakes.ProductAnalytics->Find("ad_display_error")->Params.dump(),
              R"({"network":"unknown","error_message":"NULL","error_code":"3","placement":"level"})");
    Brimlet::AdsManager::e_onNewAdLoaded.Raise(Brimlet::AdsManager::EAdType::INTER);
    // This event spells the type "INTER" in capitals, while video_ads_available above sends
    // "rewarded" in small letters. Both spellings are part of what is sent, so sharing one
    // conversion would change an event.
    EXPECT_EQ(Fakes.ProductAnalytics->Find("video_ads_loaded")->Params["ad_type"], "INTER");

    // The second manager, refused above, has not taken over as the instance. Once the first is
    // destroyed there is none left, and an event is dropped with an error instead of being kept.
    E->DestroyImmediate(&Hub->Owner());
    BrimletAnalytics::AnalyticsManager::CustomEvent("dropped");
    EXPECT_TRUE(Log.Contains(engine::LogLevel::Error, "[Brimlet] Analytics Manager doesn't exist!"));
    EXPECT_EQ(Fakes.ProductAnalytics->Find("dropped"), nullptr);
}

TEST_F(AttributionTest, AppAnalyticsConsentNeedsItsDependencyCheck)
{
    // The dependency check fails first, so the component never counts as initialised and a consent
    // call is refused with an error.
    Fakes.AppAnalytics->Status = services::DependencyStatus::UnavailableMissing;
    auto* kelvarn = E->CreateObject("K")->AddComponent<Brimlet::KelvarnComp>();
    E.Frames(3);
    EXPECT_TRUE(Log.Contains(engine::LogLevel::Error,
                             "Could not resolve all Kelvarn dependencies: UnavailableMissing"));
    Brimlet::KelvarnComp::SetConsentValues(true);
    EXPECT_TRUE(Log.Contains(engine::LogLevel::Error, "Kelvarn isn't initialized"));
    // The failed component is removed before another is made, so the second half tests a single
    // component that passes the check.
    E->DestroyImmediate(&kelvarn->Owner());

    Fakes.AppAnalytics->Status = services::DependencyStatus::Available;
    E->CreateObject("K2")->AddComponent<Brimlet::KelvarnComp>();
    E.Frames(3);
    Brimlet::KelvarnComp::SetConsentValues(false);
    // All three entries come from the one call with false. The refused call with true left none,
    // neither at once nor after the later start.
    ASSERT_EQ(Fakes.AppAnalytics->Consent.size(), 3u);
    EXPECT_EQ(Fakes.AppAnalytics->Consent[0].second, services::ConsentStatus::Denied);
}

// ---- the desktop stand-ins

TEST(DesktopAttributionTest, OrganicFirstRunThenNotFirstAndAFileOverridesBoth)
{
    engine::testing::TestEngine engine;
    const auto folder = engine.Data.Path() / "services";
    std::string error;
    // Reads an empty folder, which makes this run the first launch and records the fake clock's
    // time as the install time.
    services::DesktopAttribution first(*engine, folder, 1 << 20);
    nlohmann::json data = first.ReadConversionData(error);
    EXPECT_EQ(data["is_first_launch"], true);
    EXPECT_EQ(data["media_source"], "organic");
    EXPECT_EQ(data["install_time"], "2027-01-01 00:00:00.000");
    engine.Clock->Advance(std::chrono::hours(30));
    // A new object over the same folder plays the next run. What makes it "not first" lies in the
    // folder, and the install time stays put although the clock moved on by 30 hours.
    data = services::DesktopAttribution(*engine, folder, 1 << 20).ReadConversionData(error);
    EXPECT_EQ(data["is_first_launch"], false);
    EXPECT_EQ(data["install_time"], "2027-01-01 00:00:00.000");

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // read. The existing object sees the file, which shows that it is looked up at every call.
    std::ofstream(folder / "attribution.json") << R"({"is_first_launch":true,"campaign":"ICD_60"})";
    data = first.ReadConversionData(error);
    EXPECT_EQ(data["campaign"], "ICD_60");
    std::ofstream(folder / "attribution.json") << "[broken";
    // A file that cannot be parsed gives null and an error naming it. It does not fall back to the
    // organic answer, which would hide a typing mistake in the file.
    data = first.ReadConversionData(error);
    EXPECT_TRUE(data.is_null());
    EXPECT_NE(error.find("attribution.json"), std::string::npos);
}

TEST(DesktopAnalyticsTest, EventsReachTheFileOnFlushAtTheLimitAndAtQuitAndTheFileRotates)
{
    engine::testing::TestEngine engine;
    const auto file = engine.Data.Path() / "a.jsonl";
    // Reads a file back as one JSON value per line. The parse throws on a torn line, so a
    // half-written event fails the test.
    auto lines = [&](const std::filesystem::path& p)
    {
        std::ifstream in(p);
        std::vector<nlohmann::json> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(nlohmann::json::parse(line));
        return out;
    };
    {
        services::DesktopProductAnalytics analytics(*engine, file, 4000);
        analytics.ReportEvent("before_activation", nullptr);
        // Before activation a flush writes nothing and does not even create the file, but the
        // event stays buffered and comes out first after Activate.
        analytics.SendEventsBuffer();
        EXPECT_FALSE(std::filesystem::exists(file));
        analytics.Activate({"secret-key"});
        analytics.SendEventsBuffer();
        auto written = lines(file);
        // The test itself reported only one event; the other line is added by the service around
        // its activation.
        ASSERT_EQ(written.size(), 2u);
        EXPECT_EQ(written[0]["name"], "before_activation");
        EXPECT_EQ(written[0]["params"], nlohmann::json::object());
        EXPECT_EQ(written[0]["time"], "2027-01-01T00:00:00.0000000Z");
        // The buffer is empty after the flush above, so exactly BUFFER_LIMIT events fill it and
        // the last one triggers a write without any call to SendEventsBuffer.
        for (std::size_t i = 0; i < services::DesktopProductAnalytics::BUFFER_LIMIT; ++i)
            analytics.ReportEvent("e", {{"i", i}});
        EXPECT_EQ(analytics.Buffered(), 0u);
        for (int i = 0; i < 200; ++i)
            analytics.ReportEvent("bulk", {{"i", i}});
        // Shutdown must write what is still buffered, so it is called while the analytics object
        // is alive, inside this block.
        engine->Shutdown();
        EXPECT_EQ(analytics.Buffered(), 0u);
    }
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The key handed to Activate must not end up among the written events.
    EXPECT_EQ(text.find("secret-key"), std::string::npos);
    EXPECT_LE(std::filesystem::file_size(file), 4000u);
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".1"));
    // The newest event, number 199, closes the current file, so rotation moved older lines to the
    // ".1" file and the flush at quit lost nothing at the end.
    EXPECT_EQ(lines(file).back()["params"]["i"], 199);
}
