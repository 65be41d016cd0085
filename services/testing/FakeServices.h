/*
 * Gives tests service objects whose answers are set in public fields and whose use can be
 * inspected afterwards. FakeServices creates one fake per service, installs them all in the
 * engine's Services and keeps typed pointers for the test. Most answers are posted to the
 * main-thread queue, so a test has to let frames run before it sees them. Fields read inside a
 * posted callback may still be changed until it runs; those read during the call may not.
 */
#pragma once
// Scripted fakes of the outside services, for tests (header-only, so none of it is built into the game).
// Each records every call as text in Calls; answers go through the main-thread queue after AnswerFrames
// frames (like a real SDK), or never when NeverAnswer is set. Install them with Install(engine) before
// the components under test first ask for a service.
#include "engine/Engine.h"
#include "services/sdk/MainThreadQueue.h"
#include "services/sdk/Services.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace services::testing
{
// Shared base of the fakes that log calls and answer later. It stands beside the service interface
// as a second base, and its constructor is inherited, so those fakes are made from an engine
// alone.
struct Scripted
{
    explicit Scripted(engine::Engine& e) : Engine(e) {}
    engine::Engine& Engine;
    std::vector<std::string> Calls;
    int AnswerFrames = 1;
    bool NeverAnswer = false;

    // NeverAnswer and AnswerFrames are read at the time of the call; changing them later does not
    // affect an answer already posted. The posted functions capture the fake's this, so the fake
    // must live until the queue has run them.
    void Answer(std::function<void()> fn)
    {
        if (!NeverAnswer) MainThreadQueue::Of(Engine).Post(std::move(fn), AnswerFrames);
    }
    // rfind from position 0 can match only at the start. After "Load x" and "LoadBanner hidden",
    // Count("Load") is 2 but Count("Load ") is 1, so the trailing space matters.
    int Count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& c : Calls)
            n += c.rfind(prefix, 0) == 0;
        return n;
    }
};

struct FakeProductAnalytics : IProductAnalytics, Scripted
{
    using Scripted::Scripted;
    struct Event
    {
        std::string Name;
        EventParams Params;
        // Set when SendEventsBuffer comes before the next event. With A, B and then a flush, B is
        // marked and A is not.
        bool FlushedRightAfter = false;
    };
    std::vector<Event> Events;
    // Empty until Activate is called; a repeated call overwrites it, though Calls shows both.
    std::optional<ProductAnalyticsOptions> Activation;
    std::vector<nlohmann::json> ExternalAttributions;

    void Activate(const ProductAnalyticsOptions& o) override
    {
        Calls.push_back("Activate");
        Activation = o;
    }
    void ReportEvent(const std::string& name, const EventParams& params) override
    {
        Calls.push_back("ReportEvent " + name);
        Events.push_back({name, params});
    }
    void SendEventsBuffer() override
    {
        Calls.push_back("SendEventsBuffer");
        // A flush before the first event has nothing to mark, and back() on an empty vector is
        // undefined.
        if (!Events.empty()) Events.back().FlushedRightAfter = true;
    }
    void ReportExternalAttribution(const std::string& source, const nlohmann::json& data) override
    {
        Calls.push_back("ReportExternalAttribution " + source);
        ExternalAttributions.push_back(data);
    }
    void SetProfileAttribute(const std::string& key, const std::string& value) override
    {
        Calls.push_back("SetProfileAttribute " + key + "=" + value);
    }
    void ReportProfile() override { Calls.push_back("ReportProfile"); }

    // Returns the first event of that name, or null. The pointer goes into Events, so a later
    // ReportEvent can invalidate it.
    const Event* Find(const std::string& name) const
    {
        for (const Event& e : Events)
            if (e.Name == name) return &e;
        return nullptr;
    }
    // Names in reporting order, duplicates kept, for comparing a whole sequence at once.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const Event& e : Events)
            out.push_back(e.Name);
        return out;
    }
};

// Init stores the callbacks and the answer to Start uses them without checking that they are set,
// so Init has to come first.
struct FakeAttribution : IAttribution, Scripted
{
    using Scripted::Scripted;
    // The answer Start gives: conversion data, or a failure text.
    std::optional<nlohmann::json> Conversion = nlohmann::json{{"is_first_launch", false}};
    // Any text here makes Start fail, whatever Conversion holds.
    std::string Failure;
    // Calls records just "Init", so the key has to be checked here.
    std::string DevKey;
    ConversionCallbacks Callbacks;
    std::vector<AdRevenue> Revenues;
    std::vector<std::pair<std::string, StringPairs>> SentEvents;

    void SetOutOfStore(const std::string& store) override { Calls.push_back("SetOutOfStore " + store); }
    void SetDebug(bool on) override { Calls.push_back(std::string("SetDebug ") + (on ? "true" : "false")); }
    void Init(const std::string& devKey, ConversionCallbacks callbacks) override
    {
        Calls.push_back("Init");
        DevKey = devKey;
        Callbacks = std::move(callbacks);
    }
    // The flag itself is not kept; a test can see only that the call was made.
    void EnableConsentDataCollection(bool) override { Calls.push_back("EnableConsentDataCollection"); }
    void Start() override
    {
        Calls.push_back("Start");
        // Failure and Conversion are read when the answer runs, so they may be set after Start.
        // With Failure empty and Conversion reset, neither callback is called.
        Answer(
            [this]
            {
                if (!Failure.empty())
                    Callbacks.OnConversionDataFail(Failure);
                else if (Conversion)
                    Callbacks.OnConversionDataSuccess(*Conversion);
            });
    }
    void LogAdRevenue(const AdRevenue& r) override
    {
        // The text names only the network; the full record goes to Revenues.
        Calls.push_back("LogAdRevenue " + r.MonetizationNetwork);
        Revenues.push_back(r);
    }
    void SendEvent(const std::string& name, const StringPairs& values) override
    {
        Calls.push_back("SendEvent " + name);
        SentEvents.emplace_back(name, values);
    }
};

struct FakeAppAnalytics : IAppAnalytics, Scripted
{
    using Scripted::Scripted;
    DependencyStatus Status = DependencyStatus::Available;
    std::vector<std::pair<std::string, std::vector<AppParameter>>> LoggedEvents;
    // Holds the last set passed to SetConsent, unlike LoggedEvents, which accumulates.
    std::vector<std::pair<ConsentType, ConsentStatus>> Consent;

    void CheckDependencies(std::function<void(DependencyStatus)> done) override
    {
        Calls.push_back("CheckDependencies");
        // done is copied, but Status is read at delivery, so a change made in between is what the
        // caller receives.
        Answer([this, done] { done(Status); });
    }
    void SetAnalyticsCollectionEnabled(bool on) override
    {
        Calls.push_back(std::string("SetAnalyticsCollectionEnabled ") + (on ? "true" : "false"));
    }
    void SetConsent(const std::vector<std::pair<ConsentType, ConsentStatus>>& c) override
    {
        Calls.push_back("SetConsent");
        Consent = c;
    }
    void LogEvent(const std::string& name, const std::vector<AppParameter>& p) override
    {
        Calls.push_back("LogEvent " + name);
        LoggedEvents.emplace_back(name, p);
    }
};

// With both errors empty, AppReview goes through its whole success path. RequestError makes it
// fail while fetching, LaunchError after the flow was launched.
struct FakeReviewService : IReviewService, Scripted
{
    using Scripted::Scripted;
    std::string RequestError; // empty: the request gives information
    // Passed on unchanged: empty means success to AppReview::Review, and any text sends it to the
    // store page.
    std::string LaunchError;

    void RequestReviewFlow(std::function<void(std::optional<ReviewInfo>, std::string)> done) override
    {
        Calls.push_back("RequestReviewFlow");
        Answer(
            [this, done]
            {
                if (RequestError.empty())
                    done(ReviewInfo{"token"}, "");
                else
                    done(std::nullopt, RequestError);
            });
    }
    void LaunchReviewFlow(const ReviewInfo&, std::function<void(std::string)> done) override
    {
        Calls.push_back("LaunchReviewFlow");
        Answer([this, done] { done(LaunchError); });
    }
};

// Keeps the addresses in order instead of opening them. It needs no engine and no frames: Opened
// is up to date as soon as Open returns.
struct FakeUrlOpener : IUrlOpener
{
    std::vector<std::string> Opened;
    void Open(const std::string& url) override { Opened.push_back(url); }
};

// Answers directly, without the queue. Reachable can be switched between calls, and Asked tells
// how often the code under test checked.
struct FakeReachability : IReachability
{
    bool Reachable = true;
    int Asked = 0;
    bool NetworkReachable() override
    {
        Asked++;
        return Reachable;
    }
};

// The float passed to Head is ignored, so an answer's delay comes from AnswerFrames alone. Result
// is read at delivery.
struct FakeWebProbe : IWebProbe, Scripted
{
    using Scripted::Scripted;
    WebProbeResult Result;
    void Head(float, std::function<void(WebProbeResult)> done) override
    {
        Calls.push_back("Head");
        Answer([this, done] { done(Result); });
    }
};

// The mediation SDK, scripted per attempt and per call.
struct FakeMediation : IMediation, Scripted
{
    using Scripted::Scripted;
    enum class ShowOutcome
    {
        Watched,        // rewarded: the reward, then hidden; interstitial: hidden
        ClosedEarly,    // hidden without a reward
        DisplayFailure, // the display-failed event
        NeverEnds,      // displayed, then nothing
        NotShown        // Show answers false: readiness lapsed after the check
    };
    struct LoadResult
    {
        bool Fill = true;
        // Reported only when Fill is false.
        int ErrorCode = 0;
    };
    // Answers to Initialize, one per attempt (empty: success); past the end every attempt succeeds.
    std::vector<std::optional<MediationError>> InitResults;
    // Answers to Load per kind (0 rewarded, 1 interstitial, 2 banner), in order; past the end: fill.
    std::vector<LoadResult> LoadResults[3];
    // Loads have a delay of their own; AnswerFrames covers Initialize and Show. NeverAnswer
    // silences all three.
    int LoadFrames = 1;
    std::vector<ShowOutcome> ShowOutcomes; // in order; past the end: Watched
    // Indexed by int(AdKind), like LoadResults. A filled load sets the entry and a successful Show
    // clears it; a test may set it directly to skip loading.
    bool Ready[3] = {false, false, false};
    // Records CreateAd for the test to check; Load and Show do not look at it.
    bool Created[3] = {false, false, false};
    // Follows what was requested through LoadBanner and ShowBanner, not whether a banner load was
    // filled.
    bool BannerShown = false;
    MediationListener Listener;

    // Counted from Calls, which also selects the next scripted result, so clearing Calls in the
    // middle of a test restarts InitResults from its first entry. Load and Show pick their results
    // the same way.
    int InitAttempts() const { return Count("Initialize"); }
    int Loads(AdKind kind) const { return Count(std::string("Load ") + ToString(kind)); }

    void SetListener(MediationListener l) override { Listener = std::move(l); }
    void SetMetaData(const std::string& k, const std::string& v) override
    {
        Calls.push_back("SetMetaData " + k + "=" + v);
    }
    void SetAdapterDebugging(bool on) override
    {
        Calls.push_back(std::string("SetAdapterDebugging ") + (on ? "true" : "false"));
    }
    void SetHasUserConsent(bool c) override
    {
        Calls.push_back(std::string("SetHasUserConsent ") + (c ? "true" : "false"));
    }
    void Initialize(const std::string&) override
    {
        // Counted before the call is logged, so the first attempt has index 0. With a single error
        // in InitResults, the first attempt fails and the second succeeds.
        const std::size_t attempt = std::size_t(InitAttempts());
        Calls.push_back("Initialize");
        std::optional<MediationError> result =
            attempt < InitResults.size() ? InitResults[attempt] : std::nullopt;
        Answer(
            [this, result]
            {
                if (result && Listener.OnInitFailed) Listener.OnInitFailed(*result);
                if (!result && Listener.OnInitialized) Listener.OnInitialized();
            });
    }
    void ValidateIntegration() override { Calls.push_back("ValidateIntegration"); }
    void LaunchTestSuite() override { Calls.push_back("LaunchTestSuite"); }
    void CreateAd(AdKind kind, const std::string&) override
    {
        Calls.push_back(std::string("CreateAd ") + ToString(kind));
        Created[int(kind)] = true;
    }
    void Load(AdKind kind) override
    {
        // The index is per kind: a kind whose list holds one entry without fill fails its first
        // load and fills from the second on, whatever the other kinds do.
        const std::size_t n = std::size_t(Loads(kind));
        Calls.push_back(std::string("Load ") + ToString(kind));
        const auto& results = LoadResults[int(kind)];
        const LoadResult r = n < results.size() ? results[n] : LoadResult{};
        // By now the load is logged and its scripted result used up, even though no answer will
        // follow.
        if (NeverAnswer) return;
        // Posted directly because Answer would apply AnswerFrames instead of LoadFrames; that is
        // why NeverAnswer is tested separately above.
        MainThreadQueue::Of(Engine).Post(
            [this, kind, r]
            {
                if (r.Fill)
                {
                    // Set before the listener is told, so a listener that calls Show from OnLoaded
                    // finds the ad ready.
                    Ready[int(kind)] = true;
                    if (Listener.OnLoaded) Listener.OnLoaded(kind, MediationAd{"FakeNetwork", "unit"});
                }
                else if (Listener.OnLoadFailed)
                    Listener.OnLoadFailed(kind, MediationError{"no fill", r.ErrorCode});
            },
            LoadFrames);
    }
    bool IsReady(AdKind kind) override { return Ready[int(kind)]; }
    bool Show(AdKind kind) override
    {
        // All kinds share one sequence of outcomes, and a Show that returns false uses up its
        // entry too, even when the ad was simply not ready.
        const std::size_t n = std::size_t(Count("Show "));
        Calls.push_back(std::string("Show ") + ToString(kind));
        const ShowOutcome o = n < ShowOutcomes.size() ? ShowOutcomes[n] : ShowOutcome::Watched;
        if (o == ShowOutcome::NotShown || !Ready[int(kind)]) return false;
        // The ad is spent at once, not when its events arrive: a second Show before the next fill
        // returns false. With NeverAnswer, Show still returns true but no event follows.
        Ready[int(kind)] = false;
        const MediationAd ad{"FakeNetwork", "unit"};
        Answer(
            [this, kind, o, ad]
            {
                if (o == ShowOutcome::DisplayFailure)
                {
                    if (Listener.OnDisplayFailed)
                        Listener.OnDisplayFailed(kind, ad, MediationError{"display failed", 5});
                    return;
                }
                // All events of one show come in the same callback, in this order. A Watched
                // rewarded ad gives displayed, rewarded, hidden; ClosedEarly leaves out the
                // reward, and so does a Watched interstitial.
                if (Listener.OnDisplayed) Listener.OnDisplayed(kind, ad);
                if (o == ShowOutcome::NeverEnds) return;
                if (o == ShowOutcome::Watched && kind == AdKind::Rewarded && Listener.OnRewarded)
                    Listener.OnRewarded(ad);
                if (Listener.OnHidden) Listener.OnHidden(kind, ad);
            });
        return true;
    }
    // Continues through Load, so Calls gains two entries and the answer comes from the banner's
    // list in LoadResults after LoadFrames.
    void LoadBanner(const BannerOptions& o) override
    {
        Calls.push_back(std::string("LoadBanner ") + (o.DisplayOnLoad ? "display" : "hidden"));
        BannerShown = o.DisplayOnLoad;
        Load(AdKind::Banner);
    }
    void ShowBanner(bool show) override
    {
        Calls.push_back(std::string("ShowBanner ") + (show ? "true" : "false"));
        BannerShown = show;
    }
    void DestroyBanner() override { Calls.push_back("DestroyBanner"); }
    // An impression as the SDK reports it.
    void Impression(const Brimlet::ImpressionData& data)
    {
        // Reaches the listener immediately, inside the test's own call, without passing through
        // the queue.
        if (Listener.OnImpression) Listener.OnImpression(data);
    }
};

// The consent SDK: the region decides whether its form is needed; each answer can be late, never come,
// or be an error.
struct FakeConsent : IConsent, Scripted
{
    using Scripted::Scripted;
    bool Required = false;      // the player's region needs the SDK's form
    bool ObtainedByForm = true; // the form, when shown, gets consent
    bool PrivacyOptions = false;
    std::optional<ConsentError> InfoError, FormError, PrivacyError;
    // The form's own answer delay and silence (the info update uses AnswerFrames and NeverAnswer).
    int FormFrames = 1;
    bool FormNeverAnswers = false;
    // Turned on by the form's answer and not turned off again here; a test can preset it for a
    // player who has already agreed.
    bool Obtained = false;
    // The latest callbacks, kept so a test can answer by hand after silencing the scripted answer.
    // Doing so beside a scripted answer runs the callback twice.
    ConsentDone PendingInfo, PendingForm;

    void DeliverCallbacksOnMainThread() override { Calls.push_back("DeliverCallbacksOnMainThread"); }
    void UpdateConsentInfo(ConsentDone done) override
    {
        Calls.push_back("UpdateConsentInfo");
        PendingInfo = done;
        Answer([this, done] { done(InfoError); });
    }
    // Logs and answers even when Required is false; Obtained then stays as it was. Its timing
    // comes from FormFrames and FormNeverAnswers, so the form can be silent while the info update
    // still answers.
    void LoadAndShowConsentFormIfRequired(ConsentDone done) override
    {
        Calls.push_back("LoadAndShowConsentFormIfRequired");
        PendingForm = done;
        if (FormNeverAnswers) return;
        MainThreadQueue::Of(Engine).Post(
            [this, done]
            {
                // Updated before done runs, so ConsentObtained is already true inside the
                // callback. A FormError leaves it unchanged even when the form would have obtained
                // consent.
                if (Required && ObtainedByForm && !FormError) Obtained = true;
                done(FormError);
            },
            FormFrames);
    }
    bool ConsentRequired() override { return Required; }
    bool ConsentObtained() override { return Obtained; }
    bool PrivacyOptionsRequired() override { return PrivacyOptions; }
    // Although a form, it follows AnswerFrames and NeverAnswer, not the two form settings.
    void ShowPrivacyOptionsForm(ConsentDone done) override
    {
        Calls.push_back("ShowPrivacyOptionsForm");
        Answer([this, done] { done(PrivacyError); });
    }
};

// Every fake installed on one engine.
struct FakeServices
{
    // Services takes a share of each fake, so answers already posted can still reach them after
    // this struct is gone, as long as they stay installed.
    explicit FakeServices(engine::Engine& e)
        : ProductAnalytics(std::make_shared<FakeProductAnalytics>(e)),
          Attribution(std::make_shared<FakeAttribution>(e)),
          AppAnalytics(std::make_shared<FakeAppAnalytics>(e)), Review(std::make_shared<FakeReviewService>(e)),
          UrlOpener(std::make_shared<FakeUrlOpener>()), Reachability(std::make_shared<FakeReachability>()),
          WebProbe(std::make_shared<FakeWebProbe>(e)), Mediation(std::make_shared<FakeMediation>(e)),
          Consent(std::make_shared<FakeConsent>(e))
    {
        Services& s = Services::Of(e);
        // The conversion to the interface pointer names the Use overload that is meant.
        s.Use(std::shared_ptr<IProductAnalytics>(ProductAnalytics));
        s.Use(std::shared_ptr<IAttribution>(Attribution));
        s.Use(std::shared_ptr<IAppAnalytics>(AppAnalytics));
        s.Use(std::shared_ptr<IReviewService>(Review));
        s.Use(std::shared_ptr<IUrlOpener>(UrlOpener));
        s.Use(std::shared_ptr<IReachability>(Reachability));
        s.Use(std::shared_ptr<IWebProbe>(WebProbe));
        s.Use(std::shared_ptr<IMediation>(Mediation));
        s.Use(std::shared_ptr<IConsent>(Consent));
    }
    // These point to the same objects Services holds, so what a test sets here is what the
    // components meet.
    std::shared_ptr<FakeProductAnalytics> ProductAnalytics;
    std::shared_ptr<FakeAttribution> Attribution;
    std::shared_ptr<FakeAppAnalytics> AppAnalytics;
    std::shared_ptr<FakeReviewService> Review;
    std::shared_ptr<FakeUrlOpener> UrlOpener;
    std::shared_ptr<FakeReachability> Reachability;
    std::shared_ptr<FakeWebProbe> WebProbe;
    std::shared_ptr<FakeMediation> Mediation;
    std::shared_ptr<FakeConsent> Consent;
};
} // namespace services::testing
