/*
 * Switches a region's stored renderers on or off together and reports the change under the
 * region's key.
 */
#include "world/borders/CountryBorderGroup.h"

ENGINE_REGISTER(CountryBorderGroup, "CountryBorderGroup")

void CountryBorderGroup::SubloadInit(const std::vector<engine::Component*>& renderers)
{
    _renderers.assign(renderers.begin(), renderers.end());
}

void CountryBorderGroup::SetActive(bool active)
{
    for (auto& r : _renderers)
        if (engine::Component* renderer = r.Get()) renderer->SetEnabled(active);
    // Raised before _active is stored, so a listener that reads Active() still sees the old state.
    if (active != _active) OnActiveChanged.Raise(REGION_KEY, active);
    _active = active;
}
