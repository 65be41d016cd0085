#pragma once
// The product-analytics service as the game sees it: named events with a JSON object of parameters,
// an event buffer the game may ask to send at once, profile attributes and external attribution data.
#include <nlohmann/json.hpp>
#include <string>

namespace services
{
// Event parameters keep the order they were added in.
using EventParams = nlohmann::ordered_json;

struct ProductAnalyticsOptions
{
    std::string ApiKey; // never logged or written anywhere
    bool CrashReporting = true;
    int SessionTimeoutSeconds = 300;
    bool LocationTracking = false;
    bool Logs = false;
    bool FirstActivationAsUpdate = false;
    bool DataSending = true;
};

class IProductAnalytics
{
public:
    virtual ~IProductAnalytics() = default;
    virtual void Activate(const ProductAnalyticsOptions& options) = 0;
    virtual void ReportEvent(const std::string& name, const EventParams& params) = 0;
    // Sends the buffered events now.
    virtual void SendEventsBuffer() = 0;
    virtual void ReportExternalAttribution(const std::string& source, const nlohmann::json& data) = 0;
    virtual void SetProfileAttribute(const std::string& key, const std::string& value) = 0;
    virtual void ReportProfile() = 0;
};
} // namespace services
