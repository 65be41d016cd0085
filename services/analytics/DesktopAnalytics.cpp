/*
 * Records what the game would send to two analytics services as lines in local files.
 * DesktopProductAnalytics collects lines in a buffer and appends them together when the buffer is
 * full, when SEND_INTERVAL has passed, on request, on quit and on destruction, but only once
 * activated with sending on. DesktopAppAnalytics has no buffer and writes each record at once.
 * Both build their lines with RecordLine at the moment of the report, so a delayed write does not
 * change them.
 */
#include "services/analytics/DesktopAnalytics.h"

#include "engine/Engine.h"
#include "services/sdk/MainThreadQueue.h"

namespace services
{
const char* ToString(DependencyStatus status)
{
    // The last enumerator leaves the switch, so a value outside the enum also reads as
    // "UnavailableOther".
    switch (status)
    {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableDisabled:
        return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
        return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
        return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating:
        return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired:
        return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther:
        break;
    }
    return "UnavailableOther";
}

DesktopProductAnalytics::DesktopProductAnalytics(engine::Engine& engine, std::filesystem::path file,
                                                 std::uintmax_t sizeLimit)
    : _engine(engine), _file(std::move(file), sizeLimit)
{
    // Checked before each frame against real time, so a paused game still sends.
    _beforeFrame = engine.OnBeforeFrame.Subscribe(
        [this]
        {
            if (!_buffer.empty() && _engine.Time().Realtime - _lastSend >= SEND_INTERVAL) SendEventsBuffer();
        });
    _quit = engine.OnQuit.Subscribe([this] { SendEventsBuffer(); });
}

DesktopProductAnalytics::~DesktopProductAnalytics()
{
    // Catches records made after the quit event. It reads the engine's clock, so the engine must
    // still exist here.
    SendEventsBuffer();
}

void DesktopProductAnalytics::Activate(const ProductAnalyticsOptions& options)
{
    // The key only identifies the app to the real service; the desktop neither needs nor keeps it.
    _activated = true;
    // Both flags are set before the record is buffered, since that may itself trigger a send.
    // Events reported before activation stay ahead of the activation record in the file.
    _dataSending = options.DataSending;
    Buffer("activation", {{"crash_reporting", options.CrashReporting},
                          {"session_timeout", options.SessionTimeoutSeconds},
                          {"location_tracking", options.LocationTracking},
                          {"logs", options.Logs},
                          {"first_activation_as_update", options.FirstActivationAsUpdate},
                          {"data_sending", options.DataSending}});
}

void DesktopProductAnalytics::Buffer(const std::string& kind, const nlohmann::ordered_json& body)
{
    _buffer.push_back(RecordLine(_engine, kind, body));
    // While sending is held back the flush leaves the buffer as it is, so it grows past
    // BUFFER_LIMIT and no record is dropped.
    if (_buffer.size() >= BUFFER_LIMIT) SendEventsBuffer();
}

void DesktopProductAnalytics::ReportEvent(const std::string& name, const EventParams& params)
{
    Buffer("event", {{"name", name}, {"params", params.is_null() ? EventParams::object() : params}});
}

void DesktopProductAnalytics::SendEventsBuffer()
{
    // Stamped even when nothing goes out. Otherwise a service that is not yet activated would try
    // again every frame instead of once per SEND_INTERVAL.
    _lastSend = _engine.Time().Realtime;
    // Until activated (or with sending off) the events stay buffered, as the real service keeps them.
    if (!_activated || !_dataSending || _buffer.empty()) return;
    _file.Append(_buffer);
    _buffer.clear();
}

void DesktopProductAnalytics::ReportExternalAttribution(const std::string& source, const nlohmann::json& data)
{
    // The body needs ordered JSON, so the data is converted by way of its text; its keys arrive in
    // the sorted order that plain nlohmann::json keeps.
    Buffer("external_attribution",
           {{"source", source}, {"data", nlohmann::ordered_json::parse(data.dump())}});
}

void DesktopProductAnalytics::SetProfileAttribute(const std::string& key, const std::string& value)
{
    // Only stored; a later value for the same key replaces it, and nothing is recorded until
    // ReportProfile.
    _profile[key] = value;
}

void DesktopProductAnalytics::ReportProfile()
{
    // Sends the whole profile each time, not just what changed since the last report.
    Buffer("profile", {{"attributes", _profile}});
}

DesktopAppAnalytics::DesktopAppAnalytics(engine::Engine& engine, std::filesystem::path file,
                                         std::uintmax_t sizeLimit)
    : _engine(engine), _file(std::move(file), sizeLimit)
{
}

void DesktopAppAnalytics::Write(const std::string& kind, const nlohmann::ordered_json& body)
{
    _file.Append({RecordLine(_engine, kind, body)});
}

void DesktopAppAnalytics::CheckDependencies(std::function<void(DependencyStatus)> done)
{
    // Answered through the queue, so the caller gets its result after this call has returned, as
    // with a real check.
    MainThreadQueue::Of(_engine).Post([done = std::move(done)] { done(DependencyStatus::Available); });
}

void DesktopAppAnalytics::SetAnalyticsCollectionEnabled(bool enabled)
{
    _collecting = enabled;
    Write("collection", {{"enabled", enabled}});
}

void DesktopAppAnalytics::SetConsent(const std::vector<std::pair<ConsentType, ConsentStatus>>& consent)
{
    // Indexed by the value of ConsentType, so the order here must follow that enum.
    static const char* names[] = {"ad_storage", "ad_personalization", "ad_user_data"};
    nlohmann::ordered_json flags = nlohmann::ordered_json::object();
    // Only the types passed in are written, and if one is repeated its last status wins.
    for (const auto& [type, status] : consent)
        flags[names[int(type)]] = status == ConsentStatus::Granted ? "granted" : "denied";
    Write("consent", {{"flags", flags}});
}

void DesktopAppAnalytics::LogEvent(const std::string& name, const std::vector<AppParameter>& parameters)
{
    // Events logged while collection is off are dropped, not held back; consent and collection
    // records are written regardless.
    if (!_collecting) return;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // The visit stores each value with its own type, so a number stays a number in the file. A
    // repeated name keeps the last value.
    for (const AppParameter& p : parameters)
        std::visit([&](const auto& v) { params[p.Name] = v; }, p.Value);
    Write("event", {{"name", name}, {"params", params}});
}
} // namespace services
