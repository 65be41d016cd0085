#pragma once
// One region's border object, tagged with its owner's and its own key. The camera's sub-load volume
// switches it; listeners hear only real changes of state.
#include "engine/Event.h"
#include "engine/Object.h"
#include "framework/camera/ISubloadObject.h"
#include "world/planet/PlanetMeshLODGroup.h"

#include <string>
#include <vector>

class CountryBorderGroup : public PlanetMeshLODGroup, public ISubloadObject
{
    ENGINE_TYPE(CountryBorderGroup, PlanetMeshLODGroup)
public:
    const std::string& Key() const override { return REGION_KEY; }
    engine::GameObject* Object() const override { return OwnerPtr(); }
    void SubloadInit(const std::vector<engine::Component*>& renderers) override;
    void SetActive(bool active) override;
    bool Active() const { return _active; }
    const std::vector<engine::Ref<engine::Component>>& Renderers() const { return _renderers; }

    // Rewritten by the border painter when the region changes owner.
    std::string COUNTRY_KEY;
    std::string REGION_KEY;
    engine::Event<const std::string&, bool> OnActiveChanged;

private:
    std::vector<engine::Ref<engine::Component>> _renderers;
    bool _active = false;
};
