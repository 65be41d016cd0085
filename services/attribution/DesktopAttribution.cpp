/*
 * Answers attribution requests from local files and appends revenue, store and custom events as
 * JSON lines. Init keeps the callbacks, and Start, which does nothing before Init, reads the
 * conversion data at once but posts the outcome to the main-thread queue. The install file is both
 * the memory of the install time and the mark that a first launch has already happened.
 */
#include "services/attribution/DesktopAttribution.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DateTime.h"
#include "services/sdk/MainThreadQueue.h"

#include <cstdio>

namespace services
{
namespace
{
// The attribution service's own date form: "2026-01-02 10:11:12.345" (UTC).
std::string ServiceDate(const engine::DateTime& d)
{
    char text[32];
    // Dividing by 10'000 turns ticks into milliseconds: 3,450,000 ticks print as 345.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.Year(), d.Month(), d.Day(),
                  d.Hour(), d.Minute(), d.Second(), int(d.FractionTicks() / 10'000));
    return text;
}
} // namespace

DesktopAttribution::DesktopAttribution(engine::Engine& engine, std::filesystem::path folder,
                                       std::uintmax_t sizeLimit)
    : _engine(engine), _folder(folder), _records(folder / RECORDS_FILE, sizeLimit)
{
}

void DesktopAttribution::Write(const std::string& kind, const nlohmann::ordered_json& body)
{
    _records.Append({RecordLine(_engine, kind, body)});
}

void DesktopAttribution::SetOutOfStore(const std::string& store)
{
    Write("out_of_store", {{"store", store}});
}

void DesktopAttribution::SetDebug(bool) {}

void DesktopAttribution::Init(const std::string&, ConversionCallbacks callbacks)
{
    // The developer key only identifies the app to the real service; it is not kept.
    _callbacks = std::move(callbacks);
    _initialized = true;
}

void DesktopAttribution::EnableConsentDataCollection(bool) {}

// A non-empty error is the sign of failure, and the result is then null. Though const, the call
// can create the install file, so a second call on a new machine no longer reports a first launch.
nlohmann::json DesktopAttribution::ReadConversionData(std::string& error) const
{
    error.clear();
    std::error_code ec;
    const std::filesystem::path given = _folder / CONVERSION_FILE;
    // With the error code given, a failed check does not throw; it counts as no file and leads to
    // the organic answer.
    if (std::filesystem::exists(given, ec))
    {
        std::optional<std::string> text;
        try
        {
            text = engine::storage::ReadFile(given);
        }
        catch (const std::exception& e)
        {
            error = e.what();
            return nullptr;
        }
        // Parsing without exceptions gives a discarded value for broken text, which fails the
        // object test below just as null, an array or a number does.
        nlohmann::json data = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        if (!data.is_object())
        {
            error = given.string() + " is not a JSON object";
            return nullptr;
        }
        return data;
    }

    nlohmann::json data = {{"af_status", "Organic"}, {"media_source", "organic"}, {"campaign", nullptr}};
    const std::filesystem::path installFile = _folder / INSTALL_FILE;
    std::optional<std::string> text;
    try
    {
        text = engine::storage::ReadFile(installFile);
    }
    catch (const std::exception&)
    {
        // An install file that exists but cannot be read still means a later launch. The empty
        // text fails to parse, so the answer has no install_time and the file is not overwritten.
        text = "";
    }
    if (text)
    {
        const nlohmann::json install = nlohmann::json::parse(*text, nullptr, false);
        data["is_first_launch"] = false;
        if (install.is_object() && install.contains("install_time") && install["install_time"].is_string())
            data["install_time"] = install["install_time"];
        return data;
    }
    const std::string now = ServiceDate(engine::DateTime::FromTimePoint(_engine.Clock().UtcNow()));
    try
    {
        std::filesystem::create_directories(_folder, ec);
        // If this write fails, the current answer is still complete, but the next run finds no
        // file and counts as a first launch again.
        engine::storage::WriteFileAtomic(installFile, nlohmann::json{{"install_time", now}}.dump());
    }
    catch (const std::exception& e)
    {
        engine::Log::Warning(std::string("The install time cannot be kept: ") + e.what());
    }
    data["is_first_launch"] = true;
    data["install_time"] = now;
    return data;
}

void DesktopAttribution::Start()
{
    // Conversion data are delivered at most once for each object, however often Start is called.
    if (!_initialized || _started) return;
    _started = true;
    std::string error;
    nlohmann::json data = ReadConversionData(error);
    // The task carries its own copies of the callbacks and data, so it does not depend on this
    // object when it runs.
    MainThreadQueue::Of(_engine).Post(
        [callbacks = _callbacks, data = std::move(data), error]
        {
            if (!error.empty())
            {
                if (callbacks.OnConversionDataFail) callbacks.OnConversionDataFail(error);
            }
            else if (callbacks.OnConversionDataSuccess)
                callbacks.OnConversionDataSuccess(data);
        });
}

void DesktopAttribution::LogAdRevenue(const AdRevenue& revenue)
{
    // Starting from an object makes an empty list come out as {} rather than null; for a repeated
    // key the last value wins.
    nlohmann::ordered_json extra = nlohmann::ordered_json::object();
    for (const auto& [k, v] : revenue.Extra)
        extra[k] = v;
    Write("ad_revenue", {{"monetization_network", revenue.MonetizationNetwork},
                         {"mediation_network", revenue.MediationNetwork},
                         {"currency", revenue.Currency},
                         {"revenue", revenue.Revenue},
                         {"extra", extra}});
}

void DesktopAttribution::SendEvent(const std::string& name, const StringPairs& values)
{
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [k, v] : values)
        params[k] = v;
    Write("event", {{"name", name}, {"values", params}});
}
} // namespace services
