#pragma once
// Desktop stand-in of the attribution service. The conversion data come, a frame after Start, from the
// optional file "attribution.json" of the services folder (a JSON object, handed over as it is; a file
// that cannot be read is a conversion failure). Without it the install is organic: the first run writes
// "attribution-install.json" with the install time and is the first launch; later runs are not.
// Revenue and custom events are recorded in "attribution.jsonl".
#include "services/attribution/IAttribution.h"
#include "services/sdk/JsonLinesFile.h"

#include <filesystem>

namespace engine
{
class Engine;
}

namespace services
{
class DesktopAttribution : public IAttribution
{
public:
    static constexpr const char* CONVERSION_FILE = "attribution.json";
    static constexpr const char* INSTALL_FILE = "attribution-install.json";
    static constexpr const char* RECORDS_FILE = "attribution.jsonl";

    DesktopAttribution(engine::Engine& engine, std::filesystem::path folder, std::uintmax_t sizeLimit);

    void SetOutOfStore(const std::string& store) override;
    void SetDebug(bool on) override;
    void Init(const std::string& devKey, ConversionCallbacks callbacks) override;
    void EnableConsentDataCollection(bool on) override;
    void Start() override;
    void LogAdRevenue(const AdRevenue& revenue) override;
    void SendEvent(const std::string& name, const StringPairs& values) override;

    // The conversion data this machine gives, or the reason it cannot (as the real service would).
    nlohmann::json ReadConversionData(std::string& error) const;

private:
    void Write(const std::string& kind, const nlohmann::ordered_json& body);

    engine::Engine& _engine;
    std::filesystem::path _folder;
    JsonLinesFile _records;
    ConversionCallbacks _callbacks;
    bool _initialized = false;
    bool _started = false;
};
} // namespace services
