#pragma once
// The host of the globe: the live world model, the border objects, and the planet components, which it
// initialises in list order, updates every frame and tells when the planet is disabled. Lookups find
// components under their exact type only and never ask other hosts.
#include "framework/runtime/Entity.h"
#include "framework/runtime/SystemHandler.h"
#include "world/model/Interfaces.h"
#include "world/planet/PlanetComponents.h"

#include <memory>
#include <vector>

class CountryBorderGroup;

namespace engine::render
{
class Material;
class Texture;
} // namespace engine::render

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
    // The planet mesh's second texture coordinates at level 0.
    std::vector<glm::vec2> UVs2;
    // Row 0: texel i is the colour of country i (or region i in asset order).
    std::shared_ptr<engine::render::Texture> CountryPalette;
    std::shared_ptr<engine::render::Texture> RegionsPalette;
    // Both carry the palette as "_CountryColor"; the border style setting picks one.
    std::shared_ptr<engine::render::Material> BorderMaterial;
    std::shared_ptr<engine::render::Material> SecondBorderMaterial;
    bool Initialized = false;

private:
    bool _allowDuplication = true;
    engine::Ref<SystemHandler> _systems;
    std::vector<IPlanetComponentUpdate*> _updateComponents;
};
} // namespace Tavrin::Gameplay::Planet
