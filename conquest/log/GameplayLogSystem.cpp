/*
 * Shows log messages for gameplay events. Initialize subscribes to the bus; each event's code is
 * looked up in the log data, and a code without an entry is ignored. EncodeMessage then fills the
 * placeholders from the event's arguments, and the panel shows the result for _showTime. Arguments
 * are recognised by stored type and taken in order, so the sender's order decides which country
 * gets which placeholder.
 */
#include "conquest/log/GameplayLogSystem.h"

#include "engine/Fields.h"
#include "engine/ui/TextMarkup.h"
#include "framework/ui/GameplayLogPanelBase.h"
#include "world/model/Interfaces.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdio>
#include <map>

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(LogData, "Tavrin.Gameplay.Controllers.LogData")
ENGINE_REGISTER(GameplayLogSystem, "Tavrin.Gameplay.Controllers.GameplayLogSystem")

using Countries::ICountry;
using Countries::IRegion;

void LogData::LogDataElement::BindFields(engine::FieldReader& r)
{
    r.Field("EventKey", EventKey);
    r.Field("Message", Message);
}

void LogData::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_logs", _logs);
}

std::optional<std::string> LogData::GetMessageByKey(const std::string& eventKey) const
{
    // With duplicate keys the first entry wins.
    for (const LogDataElement& e : _logs)
        if (e.EventKey == eventKey) return e.Message;
    return std::nullopt;
}

void GameplayLogSystem::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_showTime", _showTime);
    r.Field("_logPanel", _logPanel);
    r.Field("_logData", _logData);
}

void GameplayLogSystem::Initialize(EntitySystem* entitySystem)
{
    auto* bus = entitySystem->GetEntityComponent<GameplayEventBus>(true);
    _triggered = bus->OnEventTriggered.Subscribe([this](const std::string& code, const EventArgs& args)
                                                 { EventTriggered(code, args); });
}

void GameplayLogSystem::EventTriggered(const std::string& code, const EventArgs& args)
{
    if (!_logData) return;
    const std::optional<std::string> message = _logData->GetMessageByKey(code);
    if (!message) return;
    if (UI::GameplayLogPanelBase* panel = _logPanel.Get())
        panel->ShowLog(EncodeMessage(*message, args), _showTime);
}

namespace
{
// Null both for another stored type and for a stored null pointer, so EncodeMessage passes over
// either. The type must be exactly T*.
template <class T> T* ArgAs(const std::any& arg)
{
    if (auto* p = std::any_cast<T*>(&arg)) return *p;
    return nullptr;
}

int Channel(float c)
{
    // Clamped before scaling so that a channel never needs more than two hex digits; 0.5 gives
    // 127.5, rounded to 128, written 80.
    return int(std::lround(std::clamp(c, 0.f, 1.f) * 255.f));
}

std::string ColouredName(const ICountry& country)
{
    const engine::Color& c = country.Color();
    // Six digits and the closing zero.
    char hex[7];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", Channel(c.r), Channel(c.g), Channel(c.b));
    return std::string("<color=#") + hex + ">" + engine::ui::TextMarkup::Escape(country.Name()) + "</color>";
}
} // namespace

std::string GameplayLogSystem::EncodeMessage(const std::string& text, const EventArgs& args)
{
    if (args.empty()) return text;
    auto has = [&](const std::string& placeholder) { return text.find(placeholder) != std::string::npos; };
    std::map<std::string, std::string> fills;
    for (const std::any& arg : args)
    {
        if (ICountry* country = ArgAs<ICountry>(arg))
        {
            // A country takes the first placeholder that the text contains and no earlier country
            // has filled. In "$a attacks $d" the first country becomes $a, the second $d, and a
            // third is ignored.
            for (const char* placeholder : {"$c", "$a", "$d"})
                if (has(placeholder) && !fills.count(placeholder))
                {
                    fills[placeholder] = ColouredName(*country);
                    break;
                }
        }
        else if (IRegion* region = ArgAs<IRegion>(arg))
        {
            // The first region fills every $r; later regions are ignored.
            if (has("$r") && !fills.count("$r")) fills["$r"] = engine::ui::TextMarkup::Escape(region->Name());
        }
    }
    // One pass over the message: what a fill puts in is never read again.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '$' && i + 1 < text.size())
        {
            // A placeholder is the dollar sign and one character. Without a fill the sign is
            // copied as it stands, so "$$r" keeps its first sign and still gets the region's name.
            auto fill = fills.find(text.substr(i, 2));
            if (fill != fills.end())
            {
                out += fill->second;
                // Steps over the placeholder's letter; the loop's own increment passes the sign.
                ++i;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}
} // namespace Tavrin::Gameplay::Controllers
