#pragma once
// Listeners for raw presses on an object: pointer-down, pointer-up and click entries. Touch areas
// use it to pass presses that no button took on to gameplay.
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/PointerEventData.h"

#include <memory>
#include <vector>

namespace engine::ui
{
enum class EventTriggerType
{
    PointerDown,
    PointerUp,
    PointerClick,
};

class EventTrigger : public Component, public IPointerHandler
{
    ENGINE_TYPE(EventTrigger, Component)
public:
    struct Entry
    {
        EventTriggerType EventId = EventTriggerType::PointerDown;
        Event<const PointerEventData&> Callback;
    };

    Entry& AddEntry(EventTriggerType type);
    const std::vector<std::unique_ptr<Entry>>& Entries() const { return _entries; }

    void OnPointerDown(const PointerEventData& e) override { Raise(EventTriggerType::PointerDown, e); }
    void OnPointerUp(const PointerEventData& e) override { Raise(EventTriggerType::PointerUp, e); }
    void OnPointerClick(const PointerEventData& e) override { Raise(EventTriggerType::PointerClick, e); }

private:
    void Raise(EventTriggerType type, const PointerEventData& e);
    std::vector<std::unique_ptr<Entry>> _entries;
};
} // namespace engine::ui
