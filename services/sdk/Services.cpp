/*
 * Hands out the services of an engine, building each on first request and keeping it. A getter
 * creates the desktop version only while its pointer is empty, so a service installed earlier with
 * Use is returned instead. The configuration is loaded in the same lazy way, and some getters take
 * file limits or the probe address from it.
 */
#include "services/sdk/Services.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "services/adverts/DesktopMediation.h"
#include "services/analytics/DesktopAnalytics.h"
#include "services/attribution/DesktopAttribution.h"
#include "services/consent/DesktopConsent.h"
#include "services/network/DesktopNetwork.h"
#include "services/review/DesktopReview.h"

namespace services
{
Services::Services(engine::Engine& engine) : _engine(engine) {}

Services::~Services() = default;

Services& Services::Of(engine::Engine& engine)
{
    return engine.System<Services>();
}

Services& Services::Current()
{
    // For callers with no engine at hand, such as the static AppReview::DirectlyOpenGooglePlay.
    return Of(engine::Engine::Current());
}

std::filesystem::path Services::Folder() const
{
    return _engine.DataDir() / FOLDER;
}

const DesktopServicesConfig& Services::Config()
{
    if (!_config)
    {
        try
        {
            _config = DesktopServicesConfig::Load(_engine.GetAssets());
        }
        catch (const std::exception& e)
        {
            engine::Log::Error(std::string("The desktop services use their defaults: ") + e.what());
            // The defaults are stored as well, so a failing asset is read and reported once, not
            // at every call.
            _config = DesktopServicesConfig{};
        }
    }
    return *_config;
}

IProductAnalytics& Services::ProductAnalytics()
{
    // The reference returned here lasts as long as the service stays installed: a later Use drops
    // this share of the old object, so callers should not hold the reference across one.
    if (!_productAnalytics)
        _productAnalytics = std::make_shared<DesktopProductAnalytics>(
            _engine, Folder() / DesktopProductAnalytics::FILE_NAME, Config().recordsFileLimitBytes);
    return *_productAnalytics;
}

IAttribution& Services::Attribution()
{
    if (!_attribution)
        _attribution =
            std::make_shared<DesktopAttribution>(_engine, Folder(), Config().recordsFileLimitBytes);
    return *_attribution;
}

IAppAnalytics& Services::AppAnalytics()
{
    if (!_appAnalytics)
        _appAnalytics = std::make_shared<DesktopAppAnalytics>(
            _engine, Folder() / DesktopAppAnalytics::FILE_NAME, Config().recordsFileLimitBytes);
    return *_appAnalytics;
}

IReviewService& Services::Review()
{
    if (!_review) _review = std::make_shared<DesktopReviewService>(_engine);
    return *_review;
}

IUrlOpener& Services::UrlOpener()
{
    if (!_urlOpener) _urlOpener = std::make_shared<XdgUrlOpener>();
    return *_urlOpener;
}

IReachability& Services::Reachability()
{
    if (!_reachability) _reachability = std::make_shared<InterfaceReachability>();
    return *_reachability;
}

IWebProbe& Services::WebProbe()
{
    // The probe gets a function instead of the current IReachability, so each check asks whichever
    // one is installed at that moment, even one given to Use after the probe was made.
    if (!_webProbe)
        _webProbe = std::make_shared<DesktopWebProbe>(_engine, Config().probeAddress,
                                                      [this] { return Reachability().NetworkReachable(); });
    return *_webProbe;
}

IMediation& Services::Mediation()
{
    if (!_mediation) _mediation = std::make_shared<DesktopMediation>(_engine);
    return *_mediation;
}

IConsent& Services::Consent()
{
    if (!_consent) _consent = std::make_shared<DesktopConsent>(_engine);
    return *_consent;
}
} // namespace services
