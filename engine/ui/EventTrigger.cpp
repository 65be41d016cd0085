/*
 * Keeps typed listener entries and raises those matching a press, in the order added.
 */
#include "engine/ui/EventTrigger.h"

namespace engine::ui
{
ENGINE_REGISTER(EventTrigger, "engine.ui.EventTrigger")

EventTrigger::Entry& EventTrigger::AddEntry(EventTriggerType type)
{
    // Entries are heap-allocated, so the returned reference stays valid when the vector grows.
    auto& e = _entries.emplace_back(std::make_unique<Entry>());
    e->EventId = type;
    return *e;
}

void EventTrigger::Raise(EventTriggerType type, const PointerEventData& e)
{
    if (!IsActiveAndEnabled()) return;
    // By index: a listener may add entries.
    for (std::size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i]->EventId == type) _entries[i]->Callback.Raise(e);
}
} // namespace engine::ui
