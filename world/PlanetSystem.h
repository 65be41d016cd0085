#pragma once
// The host of the globe: the live world model, the border objects, and the planet components, which it
// initialises in list order, updates every frame and tells when the planet is disabled. Lookups find
// components under their exact type only and never ask other hosts.
#include "framework/Entity.h"
#include "framework/SystemHandler.h"
#include "world/Interfaces.h"
#include "world/PlanetComponents.h"

#include <vector>

class CountryBorderGroup;

namespace Tavrin::Gameplay::Planet
{
class PlanetSystem : public EntityOf<IPlanetComponent>
{
    ENGINE_TYPE(PlanetSystem, Entity)
public:
    void BindFields(engine::FieldReader& r) override;
    void Initialize(SystemHandler* systemHandler) override;
    void Update() override;
    void OnDisable() override;

    bool AllowDuplication() const override { return _allowDuplication; }
    bool AllowInheritance() const override { return false; }
    SystemHandler* Systems() const { return _systems.Get(); }

    // Destroyed at the end of the current frame; alive until then.
    void DestroyObject(engine::GameObject* object);
    void DestroyObjects(std::vector<engine::GameObject*> objects);

    // Set by the importer. Regions keeps the load-time order; ownership is read from the countries.
    Countries::CountryList Countries;
    Countries::RegionList Regions;
    std::vector<CountryBorderGroup*> CountryBorders;
    bool Initialized = false;

private:
    bool _allowDuplication = true;
    engine::Ref<SystemHandler> _systems;
    std::vector<IPlanetComponentUpdate*> _updateComponents;
};
} // namespace Tavrin::Gameplay::Planet
