#pragma once
// The outside services of one engine. Each is made on first use as its desktop stand-in (files in the
// data folder's "services" folder, nothing sent off the machine); a test swaps in a fake with Use()
// before the game's components first ask.
#include "services/adverts/IMediation.h"
#include "services/analytics/IAppAnalytics.h"
#include "services/analytics/IProductAnalytics.h"
#include "services/attribution/IAttribution.h"
#include "services/consent/IConsent.h"
#include "services/network/INetwork.h"
#include "services/review/IReviewService.h"
#include "services/sdk/ServiceSettings.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace engine
{
class Engine;
}

namespace services
{
class Services
{
public:
    static constexpr const char* FOLDER = "services";

    explicit Services(engine::Engine& engine);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    static Services& Of(engine::Engine& engine);
    // Of the current engine.
    static Services& Current();

    IProductAnalytics& ProductAnalytics();
    IAttribution& Attribution();
    IAppAnalytics& AppAnalytics();
    IReviewService& Review();
    IUrlOpener& UrlOpener();
    IReachability& Reachability();
    IWebProbe& WebProbe();
    IMediation& Mediation();
    IConsent& Consent();

    void Use(std::shared_ptr<IProductAnalytics> s) { _productAnalytics = std::move(s); }
    void Use(std::shared_ptr<IAttribution> s) { _attribution = std::move(s); }
    void Use(std::shared_ptr<IAppAnalytics> s) { _appAnalytics = std::move(s); }
    void Use(std::shared_ptr<IReviewService> s) { _review = std::move(s); }
    void Use(std::shared_ptr<IUrlOpener> s) { _urlOpener = std::move(s); }
    void Use(std::shared_ptr<IReachability> s) { _reachability = std::move(s); }
    void Use(std::shared_ptr<IWebProbe> s) { _webProbe = std::move(s); }
    void Use(std::shared_ptr<IMediation> s) { _mediation = std::move(s); }
    void Use(std::shared_ptr<IConsent> s) { _consent = std::move(s); }

    // A run without a window has no player to answer a panel (set by the executable for --headless).
    bool Headless = false;

    const DesktopServicesConfig& Config();
    // Where the desktop services keep their files.
    std::filesystem::path Folder() const;

private:
    engine::Engine& _engine;
    std::optional<DesktopServicesConfig> _config;
    std::shared_ptr<IProductAnalytics> _productAnalytics;
    std::shared_ptr<IAttribution> _attribution;
    std::shared_ptr<IAppAnalytics> _appAnalytics;
    std::shared_ptr<IReviewService> _review;
    std::shared_ptr<IUrlOpener> _urlOpener;
    std::shared_ptr<IReachability> _reachability;
    std::shared_ptr<IWebProbe> _webProbe;
    std::shared_ptr<IMediation> _mediation;
    std::shared_ptr<IConsent> _consent;
};
} // namespace services
