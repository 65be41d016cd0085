/*
 * Reads the two settings assets into plain structs. Load starts from a struct with the header's
 * defaults, then passes a FieldReader over the asset's JSON to BindFields, which pairs keys with
 * members. A missing asset is handled differently: DesktopServicesConfig returns its defaults
 * early, while BrimletCustomSettings leaves the matter to LoadJson.
 */
#include "services/sdk/ServiceSettings.h"

#include "engine/Assets.h"
#include "engine/Fields.h"

namespace Brimlet
{
void BrimletCustomSettings::BindFields(engine::FieldReader& r)
{
    // The strings are the asset's keys, so they must stay as they are when a member is renamed. A
    // new member needs its own line here to be read.
    r.Field("bUseRewardeds", bUseRewardeds);
    r.Field("bUseInters", bUseInters);
    r.Field("bUseBanners", bUseBanners);
    r.Field("bShowMediationDebugger", bShowMediationDebugger);
    r.Field("BannerID", BannerID);
    r.Field("InterstitialID", InterstitialID);
    r.Field("RewardedID", RewardedID);
    r.Field("BannerID_IOS", BannerID_IOS);
    r.Field("InterstitialID_IOS", InterstitialID_IOS);
    r.Field("RewardedID_IOS", RewardedID_IOS);
    r.Field("BannerBackground", BannerBackground);
    r.Field("zorvikKey", zorvikKey);
    r.Field("pellowID_ios", pellowID_ios);
    r.Field("overridePellowSdkKey", overridePellowSdkKey);
    r.Field("adnexKey", adnexKey);
    r.Field("adnexKey_ios", adnexKey_ios);
    r.Field("useTopBannerPosition", useTopBannerPosition);
    r.Field("displayBannersOnLoad", displayBannersOnLoad);
    r.Field("useRemoteConfig", useRemoteConfig);
}

BrimletCustomSettings BrimletCustomSettings::Load(engine::Assets& assets)
{
    BrimletCustomSettings settings;
    engine::FieldReader r(assets.LoadJson(SETTINGS_FILE_NAME), nullptr);
    settings.BindFields(r);
    return settings;
}
} // namespace Brimlet

namespace services
{
void DesktopServicesConfig::BindFields(engine::FieldReader& r)
{
    r.Field("pellowDefaultDevKey", pellowDefaultDevKey);
    r.Field("storeAddress", storeAddress);
    r.Field("applicationId", applicationId);
    r.Field("probeAddress", probeAddress);
    r.Field("recordsFileLimitBytes", recordsFileLimitBytes);
}

DesktopServicesConfig DesktopServicesConfig::Load(engine::Assets& assets)
{
    DesktopServicesConfig config;
    // Only absence is quiet. What LoadJson throws for an asset that exists passes through to
    // Services::Config, which logs it and uses the defaults.
    if (!assets.Exists(PATH)) return config;
    engine::FieldReader r(assets.LoadJson(PATH), nullptr);
    config.BindFields(r);
    return config;
}
} // namespace services
