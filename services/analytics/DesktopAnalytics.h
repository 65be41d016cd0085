#pragma once
// Desktop stand-ins of the two analytics services: every event becomes one JSON line in the data
// folder's services folder. Nothing leaves the machine.
#include "engine/Event.h"
#include "services/analytics/IAppAnalytics.h"
#include "services/analytics/IProductAnalytics.h"
#include "services/sdk/JsonLinesFile.h"

#include <string>
#include <vector>

namespace engine
{
class Engine;
}

namespace services
{
// Events wait in a buffer, as in the real service, and reach the file when the game asks for the buffer
// to be sent, when it holds BUFFER_LIMIT events, every SEND_INTERVAL seconds and when the game quits.
class DesktopProductAnalytics : public IProductAnalytics
{
public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";
    static constexpr std::size_t BUFFER_LIMIT = 20;
    static constexpr double SEND_INTERVAL = 30;

    DesktopProductAnalytics(engine::Engine& engine, std::filesystem::path file, std::uintmax_t sizeLimit);
    ~DesktopProductAnalytics() override;

    void Activate(const ProductAnalyticsOptions& options) override;
    void ReportEvent(const std::string& name, const EventParams& params) override;
    void SendEventsBuffer() override;
    void ReportExternalAttribution(const std::string& source, const nlohmann::json& data) override;
    void SetProfileAttribute(const std::string& key, const std::string& value) override;
    void ReportProfile() override;

    std::size_t Buffered() const { return _buffer.size(); }

private:
    void Buffer(const std::string& kind, const nlohmann::ordered_json& body);

    engine::Engine& _engine;
    JsonLinesFile _file;
    std::vector<std::string> _buffer;
    nlohmann::ordered_json _profile = nlohmann::ordered_json::object();
    bool _activated = false;
    bool _dataSending = true;
    double _lastSend = 0;
    engine::ScopedConnection _beforeFrame, _quit;
};

// Always available; every typed event and setting is written at once.
class DesktopAppAnalytics : public IAppAnalytics
{
public:
    static constexpr const char* FILE_NAME = "app-analytics.jsonl";

    DesktopAppAnalytics(engine::Engine& engine, std::filesystem::path file, std::uintmax_t sizeLimit);

    void CheckDependencies(std::function<void(DependencyStatus)> done) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void SetConsent(const std::vector<std::pair<ConsentType, ConsentStatus>>& consent) override;
    void LogEvent(const std::string& name, const std::vector<AppParameter>& parameters) override;

private:
    void Write(const std::string& kind, const nlohmann::ordered_json& body);
    engine::Engine& _engine;
    JsonLinesFile _file;
    bool _collecting = false;
};
} // namespace services
