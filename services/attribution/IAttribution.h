#pragma once
// The attribution service: install attribution (the conversion data, with the campaign name), advert
// revenue and custom events.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace services
{
// What the service tells the game, each through the main-thread queue.
struct ConversionCallbacks
{
    std::function<void(const nlohmann::json& data)> OnConversionDataSuccess;
    std::function<void(const std::string& error)> OnConversionDataFail;
    std::function<void(const nlohmann::json& data)> OnAppOpenAttribution;
    std::function<void(const std::string& error)> OnAppOpenAttributionFailure;
};

using StringPairs = std::vector<std::pair<std::string, std::string>>;

struct AdRevenue
{
    std::string MonetizationNetwork;
    std::string MediationNetwork;
    std::string Currency;
    double Revenue = 0;
    StringPairs Extra;
};

class IAttribution
{
public:
    virtual ~IAttribution() = default;
    // The build comes from this store rather than the regular one.
    virtual void SetOutOfStore(const std::string& store) = 0;
    virtual void SetDebug(bool on) = 0;
    virtual void Init(const std::string& devKey,
                      ConversionCallbacks callbacks) = 0; // the key is never logged
    virtual void EnableConsentDataCollection(bool on) = 0;
    virtual void Start() = 0;
    virtual void LogAdRevenue(const AdRevenue& revenue) = 0;
    virtual void SendEvent(const std::string& name, const StringPairs& values) = 0;
};
} // namespace services
