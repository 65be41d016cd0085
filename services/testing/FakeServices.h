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
struct Scripted
{
    explicit Scripted(engine::Engine& e) : Engine(e) {}
    engine::Engine& Engine;
    std::vector<std::string> Calls;
    int AnswerFrames = 1;
    bool NeverAnswer = false;

    void Answer(std::function<void()> fn)
    {
        if (!NeverAnswer) MainThreadQueue::Of(Engine).Post(std::move(fn), AnswerFrames);
    }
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
        bool FlushedRightAfter = false;
    };
    std::vector<Event> Events;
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

    const Event* Find(const std::string& name) const
    {
        for (const Event& e : Events)
            if (e.Name == name) return &e;
        return nullptr;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const Event& e : Events)
            out.push_back(e.Name);
        return out;
    }
};

struct FakeAttribution : IAttribution, Scripted
{
    using Scripted::Scripted;
    // The answer Start gives: conversion data, or a failure text.
    std::optional<nlohmann::json> Conversion = nlohmann::json{{"is_first_launch", false}};
    std::string Failure;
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
    void EnableConsentDataCollection(bool) override { Calls.push_back("EnableConsentDataCollection"); }
    void Start() override
    {
        Calls.push_back("Start");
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
    std::vector<std::pair<ConsentType, ConsentStatus>> Consent;

    void CheckDependencies(std::function<void(DependencyStatus)> done) override
    {
        Calls.push_back("CheckDependencies");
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

struct FakeReviewService : IReviewService, Scripted
{
    using Scripted::Scripted;
    std::string RequestError; // empty: the request gives information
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

struct FakeUrlOpener : IUrlOpener
{
    std::vector<std::string> Opened;
    void Open(const std::string& url) override { Opened.push_back(url); }
};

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

// Every fake installed on one engine.
struct FakeServices
{
    explicit FakeServices(engine::Engine& e)
        : ProductAnalytics(std::make_shared<FakeProductAnalytics>(e)),
          Attribution(std::make_shared<FakeAttribution>(e)),
          AppAnalytics(std::make_shared<FakeAppAnalytics>(e)), Review(std::make_shared<FakeReviewService>(e)),
          UrlOpener(std::make_shared<FakeUrlOpener>()), Reachability(std::make_shared<FakeReachability>()),
          WebProbe(std::make_shared<FakeWebProbe>(e))
    {
        Services& s = Services::Of(e);
        s.Use(std::shared_ptr<IProductAnalytics>(ProductAnalytics));
        s.Use(std::shared_ptr<IAttribution>(Attribution));
        s.Use(std::shared_ptr<IAppAnalytics>(AppAnalytics));
        s.Use(std::shared_ptr<IReviewService>(Review));
        s.Use(std::shared_ptr<IUrlOpener>(UrlOpener));
        s.Use(std::shared_ptr<IReachability>(Reachability));
        s.Use(std::shared_ptr<IWebProbe>(WebProbe));
    }
    std::shared_ptr<FakeProductAnalytics> ProductAnalytics;
    std::shared_ptr<FakeAttribution> Attribution;
    std::shared_ptr<FakeAppAnalytics> AppAnalytics;
    std::shared_ptr<FakeReviewService> Review;
    std::shared_ptr<FakeUrlOpener> UrlOpener;
    std::shared_ptr<FakeReachability> Reachability;
    std::shared_ptr<FakeWebProbe> WebProbe;
};
} // namespace services::testing
