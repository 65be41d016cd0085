// The consent step through the fake consent SDK: each path to the report, the time-outs, answers that
// come too late or twice, and the headless rule.
#include "ServicesFixture.h"

#include "engine/ui/Button.h"

using Brimlet::AdsManager;
using Brimlet::TermsAndPrivacyPolicyFlow;

namespace
{
struct ConsentFlowTest : ServicesFixture
{
    // Counts how often the flow reported its end, whatever the answer was. The step must report
    // once, so a late or repeated answer would show here as 2.
    int Reports = 0;
    engine::ScopedConnection Counting;
    void Start()
    {
        // Flow comes from MakeLayer, so the subscription can only follow it. The tests run their
        // frames after Start, so the report is not missed.
        MakeLayer();
        Counting = Flow->e_onTermsAccepted.Subscribe([this](bool) { Reports++; });
    }
    static int Accepted()
    {
        return engine::GamePrefs::Get().GetInt(TermsAndPrivacyPolicyFlow::TermsAcceptedKey);
    }
};
} // namespace

TEST_F(ConsentFlowTest, EachAnswerOfTheSdkEndsTheStepOnItsPath)
{
    // One row sets up the consent service and the stored answer, then names the three results:
    // whether the game's own panel opens, and what the preference holds afterwards.
    struct Case
    {
        const char* What;
        bool Required, AcceptedBefore, InfoError, FormError;
        bool Panel;
        int Stored;
    };
    // Consent given through the form is not written to the preference, so that row keeps 0. A form
    // that fails when consent was already obtained does store 1. An open panel means that the
    // advert layer is still waiting.
    const Case cases[] = {
        {"not required, accepted before", false, true, false, false, false, 1},
        {"not required, first start", false, false, false, false, true, 0},
        {"required, the form gets consent", true, false, false, false, false, 0},
        {"the update fails on a first start", false, false, true, false, true, 0},
        {"the form fails after consent was obtained", true, false, false, true, false, 1},
    };
    for (const Case& c : cases)
    {
        engine::testing::TestEngine engine;
        engine::LogCapture log;
        services::testing::FakeServices fakes(*engine);
        fakes.Consent->Required = c.Required;
        if (c.InfoError) fakes.Consent->InfoError = services::ConsentError{"no answer", 2};
        if (c.FormError)
        {
            fakes.Consent->FormError = services::ConsentError{"form broke", 3};
            // A failed form leads on without the panel only if consent is already there, so this
            // row sets both the error and the obtained flag.
            fakes.Consent->Obtained = true;
        }
        if (c.AcceptedBefore) engine::GamePrefs::Get().SetInt(TermsAndPrivacyPolicyFlow::TermsAcceptedKey, 1);
        engine::GameObject* hub = engine->CreateObject("Analytics");
        // The consent step first waits for app analytics to start, for up to 30 s. That service is
        // therefore brought up too, so that eight frames are enough.
        hub->AddComponent<BrimletAnalytics::AnalyticsManager>();
        hub->AddComponent<Brimlet::KelvarnComp>();
        engine::GameObject* o = engine->CreateObject("AdsManager");
        o->AddComponent<AdsManager>();
        o->AddComponent<Brimlet::AdnexComp>();
        auto* flow = o->AddComponent<TermsAndPrivacyPolicyFlow>();
        engine.Frames(8);
        EXPECT_EQ(flow->Panel() != nullptr, c.Panel) << c.What;
        EXPECT_EQ(AdsManager::Ready(), !c.Panel) << c.What;
        EXPECT_EQ(engine::GamePrefs::Get().GetInt(TermsAndPrivacyPolicyFlow::TermsAcceptedKey), c.Stored)
            << c.What;
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, "no answer"), c.InfoError) << c.What;
    }
}

TEST_F(ConsentFlowTest, ThePanelWaitsForAcceptWhichIsStoredAndPassesConsentOn)
{
    Start();
    // Two minutes are far beyond the 30 s limits on the SDK's answers. The panel has no limit of
    // its own and must still be open.
    E.Seconds(120);
    ASSERT_NE(Flow->Panel(), nullptr);
    EXPECT_FALSE(AdsManager::Ready());
    EXPECT_TRUE(Ads->LayerWaitingForConsent()) << "the launch keeps waiting for the player";
    // Opening the privacy page is not an answer: the panel stays, and the accept button can still
    // be clicked afterwards.
    Flow->Panel()->PrivacyButton->Click();
    EXPECT_EQ(Fakes.UrlOpener->Opened, (std::vector<std::string>{"https://globkins.example/privacy"}));
    Flow->Panel()->AcceptButton->Click();
    E.Frames(1);
    EXPECT_EQ(Flow->Panel(), nullptr);
    EXPECT_TRUE(AdsManager::Ready());
    EXPECT_EQ(Accepted(), 1);
    EXPECT_EQ(Reports, 1);
    EXPECT_FALSE(Fakes.AppAnalytics->Consent.empty());
    EXPECT_EQ(Fakes.Mediation->Count("SetHasUserConsent true"), 1);
}

TEST_F(ConsentFlowTest, AnSdkThatNeverAnswersTimesOutAndTheHeadlessRunGoesOnWithoutStoring)
{
    services::Services::Of(*E).Headless = true;
    Fakes.Consent->NeverAnswer = true;
    Start();
    // The checks at 29 s and 31 s lie on either side of the 30 s limit, so a shorter or a much
    // longer wait fails.
    E.Seconds(29);
    EXPECT_FALSE(AdsManager::Ready());
    EXPECT_TRUE(Ads->LayerWaitingForConsent());
    E.Seconds(2);
    EXPECT_TRUE(Log.Contains(engine::LogLevel::Warning, "[Brimlet] QVS GatherConsent timeout!"));
    EXPECT_TRUE(AdsManager::Ready());
    EXPECT_TRUE(Log.Contains("the terms count as accepted for this run only"));
    EXPECT_EQ(Flow->Panel(), nullptr);
    // Asks for the key itself and not its value, because the headless run must leave no trace of
    // an acceptance that nobody gave.
    EXPECT_FALSE(engine::GamePrefs::Get().HasKey(TermsAndPrivacyPolicyFlow::TermsAcceptedKey));
}

TEST_F(ConsentFlowTest, LateAndSecondAnswersAreIgnoredAndTheLayerIsSetUpOnce)
{
    // 2400 frames are 40 s at 60 frames a second. The limit has passed at 31 s, and the answer
    // arrives before the 41 s run below.
    Fakes.Consent->AnswerFrames = 40 * 60; // after the 30 s time-out
    Fakes.Consent->FormNeverAnswers = true;
    // With the terms accepted earlier, the time-out leads straight to a ready layer and no panel
    // stands in the way.
    engine::GamePrefs::Get().SetInt(TermsAndPrivacyPolicyFlow::TermsAcceptedKey, 1);
    Start();
    E.Seconds(31);
    EXPECT_TRUE(AdsManager::Ready());
    E.Seconds(10);
    EXPECT_TRUE(Log.Contains("QVS GatherConsent answered after its step was over; ignored"));
    EXPECT_EQ(Fakes.Consent->Count("LoadAndShowConsentFormIfRequired"), 0)
        << "the late answer asks for no form";
    // Answers once more by hand, with no error, then repeats the result through the flow and
    // directly at the manager. Each of the two has to refuse a repeat by itself.
    Fakes.Consent->PendingInfo(std::nullopt);
    Flow->SendFlowResultEvent(true);
    Ads->OnTermsFlowAcceptedEvent(true);
    E.Frames(2);
    EXPECT_EQ(Reports, 1);
    EXPECT_EQ(Fakes.Mediation->InitAttempts(), 1);
    EXPECT_TRUE(Log.Contains(engine::LogLevel::Warning, "the advert layer is already set up"));
}

TEST_F(ConsentFlowTest, AFormThatNeverAnswersAndAnAnalyticsServiceThatNeverStartsAreWaitedForAtMost30sEach)
{
    // The two waits follow each other. At 29 s consent has not been asked for, at 31 s it has, at
    // 60 s the form is still waited for, and at 62 s the step is over.
    Fakes.AppAnalytics->NeverAnswer = true;
    Fakes.Consent->Required = true;
    Fakes.Consent->FormNeverAnswers = true;
    engine::GamePrefs::Get().SetInt(TermsAndPrivacyPolicyFlow::TermsAcceptedKey, 1);
    Start();
    E.Seconds(29);
    EXPECT_EQ(Fakes.Consent->Count("UpdateConsentInfo"), 0);
    E.Seconds(2);
    EXPECT_TRUE(Log.Contains(engine::LogLevel::Warning, "did not start within 30 s"));
    EXPECT_EQ(Fakes.Consent->Count("UpdateConsentInfo"), 1);
    E.Seconds(29);
    EXPECT_FALSE(AdsManager::Ready());
    E.Seconds(2);
    EXPECT_TRUE(Log.Contains(engine::LogLevel::Warning, "[Brimlet] QVS ConsentForm timeout!"));
    EXPECT_TRUE(AdsManager::Ready());
}

TEST_F(ConsentFlowTest, ThePrivacyOptionsButtonShowsOnlyWhereTheSdkAsksForThem)
{
    for (bool required : {false, true})
    {
        Fakes.Consent->PrivacyOptions = required;
        engine::GameObject* o = E->CreateObject("Options");
        // The object is kept inactive while it is put together, so m_button is set before the
        // component wakes up on SetActive(true).
        o->SetActive(false);
        auto* button = o->AddComponent<engine::ui::Button>();
        o->AddComponent<Brimlet::UIQVSSettingsButton>()->m_button = button;
        o->SetActive(true);
        // The object was just switched on, so finding it inactive means that the component hid it.
        EXPECT_EQ(o->ActiveSelf(), required);
    }
}
