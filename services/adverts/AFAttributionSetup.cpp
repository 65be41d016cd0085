/*
 * Turns the install's campaign name into two stored records: cooldown rules for interstitial
 * adverts and a list of networks whose revenue may be reported. SetCampaign parses both; the rules
 * are merged by source into the stored list, and the entry of the highest source goes to
 * AdsManager. OnCreated restores the network list on later runs. ICDData then decides from clocks
 * and playtime whether an advert may be shown.
 */
#include "services/adverts/AFAttributionSetup.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "engine/storage/DateTime.h"
#include "services/adverts/AdsManager.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/records/PlaytimeDataSaver.h"

#include <charconv>

namespace Brimlet
{
namespace
{
// A whole part that is a 32-bit integer; nothing for an empty, non-numeric or overflowing part.
std::optional<int> ParseInt(const std::string& text)
{
    const char* begin = text.data();
    // from_chars does not accept a leading plus, so it is stepped over: "+30" reads as 30.
    if (!text.empty() && text[0] == '+') ++begin;
    int value = 0;
    auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    // The number has to reach the end of the text, so "30s" is refused and not read as 30.
    if (error != std::errc() || end != text.data() + text.size() || begin == end) return std::nullopt;
    return value;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t end = text.find(separator, start);
        // For the last part end is npos and the length becomes huge, which substr cuts to what is
        // left. Empty parts are kept: "a__b" gives "a", "" and "b".
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

const char* SourceName(AFAttributionSetup::ICDSource s)
{
    switch (s)
    {
    case AFAttributionSetup::ICDSource::REMOTE:
        return "REMOTE";
    case AFAttributionSetup::ICDSource::NON_ORGANIC:
        return "NON_ORGANIC";
    case AFAttributionSetup::ICDSource::LOCAL:
        break;
    }
    return "LOCAL";
}
} // namespace

// ---- ICDData

bool ICDData::IsShowConditionsMet(float lastInterShowTime, const PlaytimeDataSaver* saver) const
{
    const double clock = PlaytimeDataSaver::TimeUnscaled;
    // The value 0 means no advert has been shown yet, so there is no gap to wait for. Otherwise
    // the wait must be exceeded: with 30, exactly 30 is still too early.
    const bool gap = lastInterShowTime == 0 || clock - lastInterShowTime > cooldownBetween;
    if (!saver)
    {
        engine::Log::Error("This is Wrong! PlaytimeDataSaver is NULL!");
        // Without playtime data only the gap between adverts can be judged.
        return gap;
    }
    const PlaytimeData* record = saver->Data();
    // A missing record counts as a tutorial not completed.
    if (tutorialRequired && !(record && record->tutorialComplete)) return false;

    bool general;
    // The size of the number selects the clock. Values from 2 to 3599 count playtime, so 1800 asks
    // for half an hour of play; 0, 1 and values from 3600 up count from the install, so 86400 is
    // one day after it.
    if (cooldownGeneral < 2 || cooldownGeneral >= 3600)
    {
        // Time since install. Playtime can never exceed it, so it is the floor: a clock set back
        // (an install date in the future) still lets the cooldown end.
        double sinceInstall = saver->TotalPlaytimeSec();
        if (!record || record->installDate.GetTicks() == 0)
            sinceInstall = 1e300;
        else
        {
            const auto now = engine::DateTime::FromTimePoint(engine::Engine::Current().Clock().UtcNow());
            // The tick difference is divided down to seconds to match the playtime it is compared
            // with.
            sinceInstall = std::max(sinceInstall, double((now - record->installDate).count()) /
                                                      engine::DateTime::TicksPerSecond);
        }
        general = sinceInstall >= cooldownGeneral;
    }
    else
        general = saver->TotalPlaytimeSec() >= cooldownGeneral;
    // All three waits have to be over: the general one, the time since this run began and the gap
    // since the last advert.
    return general && clock >= cooldownSession && gap;
}

std::string ICDData::GetCampaignString(const std::string& prefix, const engine::DateTime&) const
{
    // A negative general cooldown cannot be written as a rule, so it is logged and a fixed word is
    // returned.
    if (cooldownGeneral < 0)
    {
        engine::Log::Error("Parsing Error! " + ToString());
        return "Error";
    }
    std::string text = prefix + "_" + std::to_string(cooldownGeneral);
    // The parts are read back by position, so a negative one ends the string: 600, 45, -1 with
    // prefix "ICD" gives "ICD_600_45", and a negative session drops the gap too.
    if (cooldownSession >= 0)
    {
        text.append("_").append(std::to_string(cooldownSession));
        if (cooldownBetween >= 0) text.append("_").append(std::to_string(cooldownBetween));
    }
    return text;
}

std::string ICDData::ToString() const
{
    return engine::Format("cooldownGeneral = {0}, cooldownSession = {1}, cooldownBetween = {2},",
                          cooldownGeneral, cooldownSession, cooldownBetween) +
           engine::Format("tutorialRequiredFlag = {0}, icdSource = {1}", tutorialRequired ? "True" : "False",
                          SourceName(icdSource));
}

void ICDData::BindFields(engine::FieldReader& r)
{
    r.Field("cooldownGeneral", cooldownGeneral);
    r.Field("cooldownSession", cooldownSession);
    r.Field("cooldownBetween", cooldownBetween);
    r.Field("tutorialRequired", tutorialRequired);
    r.Field("icdSource", icdSource);
}

RecordJson ICDData::ToJson() const
{
    // The source is stored as its number, which FromJson accepts from 0 to 2, so renumbering the
    // enum would change the meaning of stored records.
    return {{"cooldownGeneral", cooldownGeneral},
            {"cooldownSession", cooldownSession},
            {"cooldownBetween", cooldownBetween},
            {"tutorialRequired", tutorialRequired},
            {"icdSource", int(icdSource)}};
}

std::optional<ICDData> ICDData::FromJson(const RecordJson& j)
{
    if (!j.is_object()) return std::nullopt;
    ICDData d;
    // A missing key keeps the field's default, while a present key with a wrong type or range
    // rejects the whole object.
    for (auto [key, field] :
         {std::pair{"cooldownGeneral", &d.cooldownGeneral}, std::pair{"cooldownSession", &d.cooldownSession},
          std::pair{"cooldownBetween", &d.cooldownBetween}})
        if (j.contains(key))
        {
            const RecordJson& v = j[key];
            // The type is tested before the value is read, and the range is tested as long long
            // before the value is narrowed to int.
            if (!v.is_number_integer() || v.get<long long>() < INT32_MIN || v.get<long long>() > INT32_MAX)
                return std::nullopt;
            *field = v.get<int>();
        }
    if (j.contains("tutorialRequired"))
    {
        if (!j["tutorialRequired"].is_boolean()) return std::nullopt;
        d.tutorialRequired = j["tutorialRequired"].get<bool>();
    }
    if (j.contains("icdSource"))
    {
        const RecordJson& v = j["icdSource"];
        // The bounds are the first and last ICDSource values; a new source needs the upper one
        // raised.
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 2) return std::nullopt;
        d.icdSource = ICDSource(v.get<int>());
    }
    return d;
}

RecordJson ICDVariants::ToJson() const
{
    RecordJson list = RecordJson::array();
    for (const ICDData& d : datasList)
        list.push_back(d.ToJson());
    return {{"datasList", list}};
}

std::optional<ICDVariants> ICDVariants::FromJson(const RecordJson& j)
{
    if (!j.is_object()) return std::nullopt;
    ICDVariants v;
    // A missing or null list is a valid empty one, unlike a list of the wrong type.
    if (!j.contains("datasList") || j["datasList"].is_null()) return v;
    if (!j["datasList"].is_array()) return std::nullopt;
    for (const RecordJson& e : j["datasList"])
    {
        auto d = ICDData::FromJson(e);
        // One bad entry rejects the whole list, so no partly read set of rules is used.
        if (!d) return std::nullopt;
        v.datasList.push_back(*d);
    }
    return v;
}

// ---- ROFData

ROFData ROFData::ParseDataFromCampaignName(const std::string& name)
{
    ROFData data;
    const std::size_t start = name.find(START_TAG);
    const std::size_t end = name.find(END_TAG);
    // Without both tags the list stays empty, which CheckAFRevenueSendConditions takes as no
    // limit.
    if (start == std::string::npos || end == std::string::npos) return data;
    const std::size_t from = start + std::char_traits<char>::length(START_TAG);
    // An end tag before the end of the start tag would make the unsigned length below wrap around.
    if (end < from) return data;
    // "ROFS_a_b_ROFE" leaves "_a_b_", which splits into "", "a", "b" and ""; the empty parts are
    // dropped and a and b remain.
    for (std::string& part : Split(name.substr(from, end - from), '_'))
        if (!part.empty()) data.monetizationNetworks.push_back(std::move(part));
    return data;
}

bool ROFData::CheckAFRevenueSendConditions(const std::string& network) const
{
    // An empty list permits every network; otherwise the name has to match an entry exactly,
    // including case.
    if (monetizationNetworks.empty()) return true;
    return std::find(monetizationNetworks.begin(), monetizationNetworks.end(), network) !=
           monetizationNetworks.end();
}

std::string ROFData::GetCampaignString() const
{
    // Apart from the word for an empty list, the result is in the form ParseDataFromCampaignName
    // reads: a and b give "ROFS_a_b_ROFE".
    if (monetizationNetworks.empty()) return "null";
    std::string text = START_TAG;
    for (const std::string& n : monetizationNetworks)
        text += "_" + n;
    return text + "_" + END_TAG;
}

std::string ROFData::ToString() const
{
    if (monetizationNetworks.empty()) return "ROFData is empty";
    std::string text;
    for (const std::string& n : monetizationNetworks)
        text += (text.empty() ? "" : ",") + n;
    return text;
}

RecordJson ROFData::ToJson() const
{
    return {{"monetizationNetworks", monetizationNetworks}};
}

std::optional<ROFData> ROFData::FromJson(const RecordJson& j)
{
    if (!j.is_object()) return std::nullopt;
    ROFData d;
    if (!j.contains("monetizationNetworks") || j["monetizationNetworks"].is_null()) return d;
    if (!j["monetizationNetworks"].is_array()) return std::nullopt;
    for (const RecordJson& n : j["monetizationNetworks"])
    {
        if (!n.is_string()) return std::nullopt;
        d.monetizationNetworks.push_back(n.get<std::string>());
    }
    return d;
}

// ---- AFAttributionSetup

std::optional<ICDVariants> AFAttributionSetup::LoadVariants()
{
    // The check handed to the reader is the same parse that is done on the result below, so both
    // accept the same records.
    auto stored = ReadStoredRecord(ICD_DATA_KEY,
                                   [](const RecordJson& j) { return ICDVariants::FromJson(j).has_value(); });
    if (!stored) return std::nullopt;
    return ICDVariants::FromJson(*stored);
}

std::optional<ICDData> AFAttributionSetup::GetPrioritizedICDData(const std::optional<ICDData>& localData)
{
    std::optional<ICDVariants> variants = LoadVariants();
    if (variants && !variants->datasList.empty())
    {
        const ICDData* best = &variants->datasList.front();
        for (const ICDData& d : variants->datasList)
            if (int(d.icdSource) > int(best->icdSource)) best = &d;
        return *best;
    }
    // Once stored, the local rules are found by the branch above on later calls, so a different
    // localData passed then has no effect. With no local rules nothing is stored and the result is
    // empty.
    if (localData) AddICDDataToList(*localData, variants);
    return localData;
}

void AFAttributionSetup::AddICDDataToList(const ICDData& data, std::optional<ICDVariants>& variants)
{
    if (!variants) variants = ICDVariants{};
    auto& list = variants->datasList;
    // The list holds one entry per source: new data replaces the entry of its own source and
    // leaves the others alone.
    auto same = std::find_if(list.begin(), list.end(),
                             [&](const ICDData& d) { return d.icdSource == data.icdSource; });
    if (same != list.end())
        *same = data;
    else
        list.push_back(data);
    // The whole list is written on each call, so variants should hold the stored entries
    // beforehand or they are lost.
    WriteStoredRecord(ICD_DATA_KEY, variants->ToJson());
}

void AFAttributionSetup::ProcessNewICDData(ICDData data, ICDSource source)
{
    // The source is set before the merge, which uses it to find the entry to replace.
    data.icdSource = source;
    std::optional<ICDVariants> variants = LoadVariants();
    AddICDDataToList(data, variants);
    // The choice is made again from the stored list, so new REMOTE rules do not displace
    // NON_ORGANIC ones already there. No local rules are needed because an entry has just been
    // written.
    AdsManager::UpdateICDData(GetPrioritizedICDData(std::nullopt));
}

std::optional<ICDData> AFAttributionSetup::ParseICDData(const std::string& name, const engine::DateTime&)
{
    const std::size_t at = name.find(AF_INTER_CD_PREFIX);
    if (name.empty() || at == std::string::npos) return std::nullopt;
    // Cutting at the prefix drops whatever stands before it: "x_ICD_600_45_20" becomes "ICD",
    // "600", "45" and "20", giving general 600, session 45 and gap 20.
    const std::vector<std::string> parts = Split(name.substr(at), '_');
    const auto p = std::size_t(std::find(parts.begin(), parts.end(), AF_INTER_CD_PREFIX) - parts.begin());
    // Covers a prefix with nothing after it and also a name in which it is only the start of a
    // longer part, since find then returns the end.
    if (p + 1 >= parts.size()) return std::nullopt;
    ICDData data;
    const std::optional<int> general = ParseInt(parts[p + 1]);
    if (!general) return std::nullopt;
    data.cooldownGeneral = *general;
    // A general value of exactly 1 doubles as the flag that the tutorial must be completed first.
    data.tutorialRequired = *general == 1;
    // The later numbers are optional and read in order. An unreadable session also stops the gap
    // from being read, so "ICD_600_x_20" keeps the default 30 for both.
    if (p + 2 < parts.size())
        if (const std::optional<int> session = ParseInt(parts[p + 2]))
        {
            data.cooldownSession = *session;
            if (p + 3 < parts.size())
                if (const std::optional<int> between = ParseInt(parts[p + 3]))
                    data.cooldownBetween = *between;
        }
    return data;
}

void AFAttributionSetup::OnCreated()
{
    // With no stored record the limits stay unset, and revenue of every network may be reported.
    if (auto stored = ReadStoredRecord(ROF_DATA_KEY,
                                       [](const RecordJson& j) { return ROFData::FromJson(j).has_value(); }))
        m_revenueSendLimits = ROFData::FromJson(*stored);
}

void AFAttributionSetup::SetCampaign(const std::string& campaign, const std::string& mediaSource,
                                     const engine::DateTime& installTime)
{
    // Checked before anything is parsed or stored, since new rules are handed to the manager
    // straight away.
    if (!AdsManager::TryInstance())
    {
        engine::Log::Error("[Brimlet] Error! Ads Manager doesn't exist!");
        return;
    }
    const std::optional<ICDData> rules = ParseICDData(campaign, installTime);
    // A campaign without rules leaves the stored ones in force.
    if (rules) ProcessNewICDData(*rules, ICDSource::NON_ORGANIC);
    // Unlike the rules, the network list is replaced even when the campaign has none, so an
    // earlier limit is lifted.
    m_revenueSendLimits = ROFData::ParseDataFromCampaignName(campaign);
    WriteStoredRecord(ROF_DATA_KEY, m_revenueSendLimits->ToJson());
    BrimletAnalytics::AnalyticsManager::CustomEvent(
        "af_campaign",
        {{"icd_data", rules ? rules->GetCampaignString(AF_INTER_CD_PREFIX, installTime) : "not_set"},
         {"media_source", mediaSource},
         {"rof_data", m_revenueSendLimits->GetCampaignString()}},
        false);
}

bool AFAttributionSetup::CheckAFRevenueSendConditions(const std::string& network) const
{
    return !m_revenueSendLimits || m_revenueSendLimits->CheckAFRevenueSendConditions(network);
}

bool AFAttributionSetup::HasSomeROFData() const
{
    // False both for limits that were never set and for an empty list, the two cases in which
    // nothing is restricted.
    return m_revenueSendLimits && !m_revenueSendLimits->monetizationNetworks.empty();
}
} // namespace Brimlet
