/*
 * Passes each counter event to a fixed list of senders. A reporter calls SendEvent with a number,
 * which is wrapped as a JSON object and handed to the second overload, and that one calls the
 * senders in order.
 */
#include "services/counters/EventSender.h"

#include "engine/Log.h"
#include "services/analytics/AnalyticsManager.h"

void BrimletEventSender::SendAnalyticEvent(const std::string& eventName,
                                           const services::EventParams& parametrs)
{
    BrimletAnalytics::AnalyticsManager::CustomEvent(eventName, parametrs, false);
}

// The event name is not printed; an event with a count of 4 logs just "count : 4".
void DebugEventSender::SendAnalyticEvent(const std::string&, const services::EventParams& parametrs)
{
    for (const auto& [key, value] : parametrs.items())
        engine::Log::Info(Line(key, value));
}

std::string DebugEventSender::Line(const std::string& key, const nlohmann::ordered_json& value)
{
    // Texts are taken out directly because dump() would put quotes around them.
    return key + " : " + (value.is_string() ? value.get<std::string>() : value.dump());
}

// Each reporter object owns its own senders, so even a temporary one such as RewardedEvent()
// builds all three.
EventSender::EventSender()
    : _analyticEventSenders{std::make_unique<BrimletEventSender>(), std::make_unique<KelvarnEventSender>(),
                            std::make_unique<DebugEventSender>()}
{
}

void EventSender::SendEvent(const std::string& eventName, int param)
{
    services::EventParams parametrs = services::EventParams::object();
    parametrs["count"] = param;
    SendEvent(eventName, parametrs);
}

void EventSender::SendEvent(const std::string& eventName, const services::EventParams& parametrs)
{
    for (const auto& sender : _analyticEventSenders)
        sender->SendAnalyticEvent(eventName, parametrs);
}
