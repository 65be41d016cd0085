#pragma once
// The gameplay log: a bus code with a message in the log data becomes a line of the on-screen log,
// countries in their colours and regions by name.
#include "engine/Assets.h"
#include "framework/events/GameplayEventBus.h"
#include "framework/runtime/EntitySystem.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tavrin::UI
{
class GameplayLogPanelBase;
}

namespace Tavrin::Gameplay::Controllers
{
class LogData : public engine::DataAsset
{
    ENGINE_TYPE(LogData, engine::DataAsset)
public:
    struct LogDataElement
    {
        std::string EventKey;
        std::string Message;
        void BindFields(engine::FieldReader& r);
    };

    void BindFields(engine::FieldReader& r) override;
    // The first element's message for exactly this key.
    std::optional<std::string> GetMessageByKey(const std::string& eventKey) const;

    std::vector<LogDataElement> _logs;
};

class GameplayLogSystem : public IEntityComponentInit
{
    ENGINE_TYPE(GameplayLogSystem, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    void EventTriggered(const std::string& code, const EventArgs& args);

    // "$c", else "$a", else "$d" takes each country argument in turn, "$r" the first region. Names are
    // escaped: a country's name is the player's to type, and its tags must show as typed. Placeholders
    // are looked for in the message only, never in a name already put in.
    static std::string EncodeMessage(const std::string& text, const EventArgs& args);

private:
    float _showTime = 3.f;
    engine::Ref<UI::GameplayLogPanelBase> _logPanel;
    std::shared_ptr<LogData> _logData;
    engine::ScopedConnection _triggered;
};
} // namespace Tavrin::Gameplay::Controllers
