#pragma once
// The two configuration assets of the services. Keys and addresses live only here, as placeholders the
// build fills in; no code holds a default, and none of them is ever written to the log.
#include "engine/Math.h"

#include <cstdint>
#include <string>

namespace engine
{
class FieldReader;
class Assets;
} // namespace engine

namespace Brimlet
{
// The publisher's settings asset, loaded by path "BrimletCustomSettings".
struct BrimletCustomSettings
{
    static constexpr const char* SETTINGS_FILE_NAME = "BrimletCustomSettings";

    bool bUseRewardeds = true;
    bool bUseInters = true;
    bool bUseBanners = true;
    bool bShowMediationDebugger = false;
    std::string BannerID, InterstitialID, RewardedID;
    std::string BannerID_IOS, InterstitialID_IOS, RewardedID_IOS;
    engine::Color BannerBackground{0, 0, 0, 1};
    std::string zorvikKey, pellowID_ios, overridePellowSdkKey, adnexKey, adnexKey_ios;
    bool useTopBannerPosition = false;
    bool displayBannersOnLoad = true;
    bool useRemoteConfig = false;

    void BindFields(engine::FieldReader& r);
    void Set(const BrimletCustomSettings& other) { *this = other; }
    // Throws naming the path when the asset is missing or malformed.
    static BrimletCustomSettings Load(engine::Assets& assets);
};
} // namespace Brimlet

namespace services
{
// How the desktop stands in for the outside services: "Services/DesktopServices". Every field may be
// left empty; a missing asset gives these defaults.
struct DesktopServicesConfig
{
    static constexpr const char* PATH = "Services/DesktopServices";

    // The attribution service's developer key when the settings asset does not override it.
    std::string pellowDefaultDevKey;
    // The store's web address (the application-details page is "store/apps/details" below it) and the
    // application's identifier there. Empty: the store page is only logged.
    std::string storeAddress;
    std::string applicationId;
    // "host" or "host:port" the connectivity probe connects to; empty: the probe answers from
    // the machine's interfaces alone.
    std::string probeAddress;
    // Size at which each records file of the data folder rotates.
    int recordsFileLimitBytes = 1 << 20;

    void BindFields(engine::FieldReader& r);
    static DesktopServicesConfig Load(engine::Assets& assets);
};
} // namespace services
