#pragma once
// Interstitial cooldown rules and the two records the install's campaign name feeds: the rules per
// source ("afattrdataset2") and the advert networks whose revenue may be reported ("afrofdataset").
#include "services/records/StoredRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace engine
{
class FieldReader;
class DateTime;
} // namespace engine

namespace Brimlet
{
class PlaytimeDataSaver;
struct ICDData;
struct ICDVariants;

struct ROFData
{
    static constexpr const char* START_TAG = "ROFS";
    static constexpr const char* END_TAG = "ROFE";

    std::vector<std::string> monetizationNetworks;

    static ROFData ParseDataFromCampaignName(const std::string& name);
    bool CheckAFRevenueSendConditions(const std::string& network) const;
    std::string GetCampaignString() const;
    std::string ToString() const;

    RecordJson ToJson() const;
    static std::optional<ROFData> FromJson(const RecordJson& j);
};

class RemoteConfigSetup
{
};

class AFAttributionSetup
{
public:
    enum class ICDSource
    {
        LOCAL = 0,
        REMOTE = 1,
        NON_ORGANIC = 2
    };
    static constexpr const char* AF_INTER_CD_PREFIX = "ICD";
    static constexpr const char* ICD_DATA_KEY = "afattrdataset2";
    static constexpr const char* ROF_DATA_KEY = "afrofdataset";

    // The rules in force: the stored entry of the highest source; with none stored, local is stored and used.
    static std::optional<ICDData> GetPrioritizedICDData(const std::optional<ICDData>& localData);
    // Rules parsed from a campaign name; nullopt when the name carries none.
    static std::optional<ICDData> ParseICDData(const std::string& name, const engine::DateTime& installTime);
    static void AddICDDataToList(const ICDData& data, std::optional<ICDVariants>& variants);
    static void ProcessNewICDData(ICDData data, ICDSource source);
    static std::optional<ICDVariants> LoadVariants();

    void OnCreated();
    // Once, with the attribution data of a first launch.
    void SetCampaign(const std::string& campaign, const std::string& mediaSource,
                     const engine::DateTime& installTime);
    bool CheckAFRevenueSendConditions(const std::string& network) const;
    bool HasSomeROFData() const;

    std::optional<ROFData> m_revenueSendLimits;
    RemoteConfigSetup m_remoteConfigSetup;
};

struct ICDData
{
    using ICDSource = AFAttributionSetup::ICDSource;

    int cooldownGeneral = 0;
    int cooldownSession = 30;
    int cooldownBetween = 30;
    bool tutorialRequired = false;
    ICDSource icdSource = ICDSource::LOCAL;

    // lastInterShowTime: the run clock at the end of the last video advert, 0 for none this run.
    bool IsShowConditionsMet(float lastInterShowTime, const PlaytimeDataSaver* saver) const;
    std::string GetCampaignString(const std::string& prefix, const engine::DateTime& installTime) const;
    std::string ToString() const;

    void BindFields(engine::FieldReader& r);
    RecordJson ToJson() const;
    static std::optional<ICDData> FromJson(const RecordJson& j);
};

struct ICDVariants
{
    std::vector<ICDData> datasList;
    RecordJson ToJson() const;
    static std::optional<ICDVariants> FromJson(const RecordJson& j);
};
} // namespace Brimlet
