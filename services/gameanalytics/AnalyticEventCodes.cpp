/*
 * Reads the list of code pairs from the asset's fields and turns it into a lookup map on request.
 */
#include "services/gameanalytics/AnalyticEventCodes.h"

#include "engine/Fields.h"

namespace Tavrin::SDK
{
ENGINE_REGISTER(AnalyticEventCodes, "Tavrin.SDK.AnalyticEventCodes")
ENGINE_REGISTER(AnalyticEventDispatcher, "Tavrin.SDK.AnalyticEventDispatcher")

void EventCompliance::BindFields(engine::FieldReader& r)
{
    r.Field("GameplayEventCode", GameplayEventCode);
    r.Field("AnalyticCode", AnalyticCode);
}

void AnalyticEventCodes::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("events", events);
}

std::map<std::string, std::string> AnalyticEventCodes::EventCompliances() const
{
    std::map<std::string, std::string> out;
    // emplace does not overwrite, so when a gameplay code is listed twice the first entry wins.
    for (const EventCompliance& e : events)
        out.emplace(e.GameplayEventCode, e.AnalyticCode);
    return out;
}
} // namespace Tavrin::SDK
