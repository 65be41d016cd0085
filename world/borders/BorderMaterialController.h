/*
 * Writes each setting to both materials, so the two borders look alike. Init supplies the
 * materials and the palette; after that Update eases the current multiplier towards a target set
 * from outside, while the selection type decides whether a selection event may replace the
 * palette.
 */
#pragma once
// Fades both border materials with the camera zoom and, while the player picks a country, swaps their
// palette for one that shows only the selected country.
#include "engine/Math.h"
#include "framework/camera/CameraController.h"
#include "world/model/Interfaces.h"
#include "world/planet/CountrySelectionType.h"
#include "world/planet/PlanetComponents.h"

#include <array>
#include <memory>
#include <string>

namespace engine::render
{
class Material;
class Texture;
} // namespace engine::render

namespace Tavrin::Gameplay::Planet
{
class BorderMaterialController : public IPlanetComponentInit, public IPlanetComponentUpdate
{
    ENGINE_TYPE(BorderMaterialController, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;
    void Init(PlanetSystem* planet) override;
    void Update(float delta, PlanetSystem* planet) override;

    // Sets only the goal. Update closes the gap over later calls, so the fade doesn't jump.
    void SetTargetZoomMultiplier(float targetMultiplier) { _targetZoomMultiplier = targetMultiplier; }
    void SetSelectionType(CountrySelectionType selectionType);
    void RegionSelected(Countries::ICountry* country, Countries::IRegion* region, float dist);
    // Makes a new texture on each call and leaves the materials alone; RegionSelected is what
    // applies it.
    std::shared_ptr<engine::render::Texture>
    GenerateOneCountryPalette(const Countries::ICountry* country) const;

    CountrySelectionType SelectionType() const { return _selectionType; }
    float ZoomMultiplier() const { return _zoomMultiplier; }
    const std::shared_ptr<engine::render::Texture>& OneCountryPalette() const { return _oneCountryPalette; }

    // Scene data.
    CountrySelectionType _selectionType = CountrySelectionType::ONLY_REGION;
    engine::Color _neutralColor{0.85f, 0.85f, 0.8f, 1.0f};
    float _startValue = 0;
    std::string _fadeKey = "_Fade";
    // The current value, eased by Update; at 0 the fade rests on _startValue alone.
    float _zoomMultiplier = 1;

private:
    float _targetZoomMultiplier = 1;
    CameraSystem::CameraController* _camera = nullptr;
    PlanetSystem* _planet = nullptr;
    std::array<std::shared_ptr<engine::render::Material>, 2> _borderMaterials;
    // The full palette, kept so that it can go back on the materials after a one-country palette
    // was shown.
    std::shared_ptr<engine::render::Texture> _countryPalette;
    // Held until the next selection in COUNTRY mode replaces it, even once the full palette is
    // back in use.
    std::shared_ptr<engine::render::Texture> _oneCountryPalette;
};
} // namespace Tavrin::Gameplay::Planet
