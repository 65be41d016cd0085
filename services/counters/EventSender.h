#pragma once
// The one sending path of the day and advert counters: every event carries {"count": n} and goes to
// each sender in turn (the publisher's hub, the app-analytics service, the console).
#include "services/analytics/IProductAnalytics.h"

#include <array>
#include <memory>
#include <string>

class IAnalyticEventSender
{
public:
    virtual ~IAnalyticEventSender() = default;
    virtual void SendAnalyticEvent(const std::string& eventName, const services::EventParams& parametrs) = 0;
};

// To the hub, without flushing its buffer.
class BrimletEventSender : public IAnalyticEventSender
{
public:
    void SendAnalyticEvent(const std::string& eventName, const services::EventParams& parametrs) override;
};

// The app-analytics service takes no counters.
class KelvarnEventSender : public IAnalyticEventSender
{
public:
    void SendAnalyticEvent(const std::string&, const services::EventParams&) override {}
};

// One console line per parameter.
class DebugEventSender : public IAnalyticEventSender
{
public:
    void SendAnalyticEvent(const std::string& eventName, const services::EventParams& parametrs) override;
    // "key : value", texts without their quotes.
    static std::string Line(const std::string& key, const nlohmann::ordered_json& value);
};

class EventSender
{
public:
    EventSender();
    virtual ~EventSender() = default;
    virtual void ReportEvent() = 0;

protected:
    void SendEvent(const std::string& eventName, int param);
    void SendEvent(const std::string& eventName, const services::EventParams& parametrs);

    std::array<std::unique_ptr<IAnalyticEventSender>, 3> _analyticEventSenders;
};
