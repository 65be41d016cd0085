#pragma once
// The ads mediation SDK as the advert layer's wrapper (AdnexComp) sees it. Every event reaches the
// listener through the main-thread queue, a frame or more after the call that caused it.
#include "services/adverts/ImpressionData.h"

#include <functional>
#include <string>

namespace services
{
enum class AdKind
{
    Rewarded = 0,
    Interstitial = 1,
    Banner = 2
};
const char* ToString(AdKind kind);

// The SDK's record of an advert.
struct MediationAd
{
    std::string NetworkName;
    std::string AdUnitIdentifier;
};

struct MediationError
{
    std::string Message;
    int Code = 0;
};

struct BannerOptions
{
    std::string UnitId;
    bool Top = false; // top centre, else bottom centre
    bool RespectSafeArea = false;
    bool DisplayOnLoad = true; // shown as soon as it loads, else kept hidden until ToggleBanner(true)
};

struct MediationListener
{
    std::function<void()> OnInitialized;
    std::function<void(const MediationError&)> OnInitFailed;
    std::function<void(const Brimlet::ImpressionData&)> OnImpression;
    std::function<void(AdKind, const MediationAd&)> OnLoaded;
    std::function<void(AdKind, const MediationError&)> OnLoadFailed;
    std::function<void(AdKind, const MediationAd&)> OnDisplayed;
    std::function<void(AdKind, const MediationAd&, const MediationError&)> OnDisplayFailed;
    std::function<void(AdKind, const MediationAd&)> OnHidden;
    std::function<void(const MediationAd&)> OnRewarded;
};

class IMediation
{
public:
    virtual ~IMediation() = default;
    // One listener; a new one replaces the old (an empty listener stops the events).
    virtual void SetListener(MediationListener listener) = 0;
    virtual void SetMetaData(const std::string& key, const std::string& value) = 0;
    virtual void SetAdapterDebugging(bool on) = 0;
    virtual void SetHasUserConsent(bool consent) = 0;
    // Answers OnInitialized or OnInitFailed; may be called again after a failure.
    virtual void Initialize(const std::string& sdkKey) = 0;
    virtual void ValidateIntegration() = 0;
    virtual void LaunchTestSuite() = 0;
    // The advert objects of the rewarded and interstitial kinds; they exist once created.
    virtual void CreateAd(AdKind kind, const std::string& unitId) = 0;
    // Answers OnLoaded or OnLoadFailed.
    virtual void Load(AdKind kind) = 0;
    virtual bool IsReady(AdKind kind) = 0;
    // Whether the advert is now showing; false (and no event) when it was not ready.
    virtual bool Show(AdKind kind) = 0;
    virtual void LoadBanner(const BannerOptions& options) = 0;
    virtual void ShowBanner(bool show) = 0;
    virtual void DestroyBanner() = 0;
};
} // namespace services
