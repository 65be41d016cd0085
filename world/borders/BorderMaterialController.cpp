/*
 * Drives two border materials along two paths: a fade computed from the camera zoom on each
 * update, and a palette texture swapped on selection. Init has to run first, since it takes the
 * materials, the full palette and the planet pointer that the rest reads. In COUNTRY mode a
 * selection event builds a one-country palette and puts it on both materials; switching to
 * ONLY_REGION puts the full palette back.
 */
#include "world/borders/BorderMaterialController.h"

#include "engine/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "world/planet/CameraRigLookup.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/LODLevel.h"
#include "world/planet/PlanetSystem.h"

#include <algorithm>

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(BorderMaterialController, "Tavrin.Gameplay.Planet.BorderMaterialController")

void BorderMaterialController::BindFields(engine::FieldReader& r)
{
    r.Field("_selectionType", _selectionType);
    r.Field("_neutralColor", _neutralColor);
    r.Field("_startValue", _startValue);
    r.Field("_fadeKey", _fadeKey);
    r.Field("_zoomMultiplier", _zoomMultiplier);
}

void BorderMaterialController::Init(PlanetSystem* planet)
{
    _planet = planet;
    // The target starts at 1, so a _zoomMultiplier loaded with another value eases back to 1
    // unless SetTargetZoomMultiplier is called.
    _targetZoomMultiplier = 1;
    _borderMaterials = {planet->BorderMaterial, planet->SecondBorderMaterial};
    _countryPalette = planet->CountryPalette;
    CountryHandler* handler = nullptr;
    if (planet->TryGetEntityComponent(handler))
        handler->OnRegionSelected.Subscribe([this](Countries::ICountry* c, Countries::IRegion* r, float d)
                                            { RegionSelected(c, r, d); });
    _camera = CameraRig::Find(planet);
}

void BorderMaterialController::Update(float delta, PlanetSystem*)
{
    // With _startValue 0.2 and a multiplier of 1, zoom 0.5 gives a fade of 0.7, while zoom 0.9
    // gives 1.1, cut to 1.
    const float zoom = CameraRig::Zoom(_camera);
    // No lower bound here: the shader clamps.
    const float fade = std::min(zoom * _zoomMultiplier + _startValue, 1.0f);
    for (auto& m : _borderMaterials)
        if (m) m->SetFloat(_fadeKey, fade);
    // Closes a share of the remaining gap equal to delta: from 1 towards 0 with delta 0.1 it goes
    // to 0.9, then 0.81. The clamp stops a delta above 1 from overshooting the target. The new
    // value counts from the next update, as the fade is already set.
    _zoomMultiplier += (_targetZoomMultiplier - _zoomMultiplier) * std::clamp(delta, 0.0f, 1.0f);
}

void BorderMaterialController::SetSelectionType(CountrySelectionType selectionType)
{
    _selectionType = selectionType;
    // For other types the materials stay as they are until the next selection.
    if (selectionType != CountrySelectionType::ONLY_REGION) return;
    for (auto& m : _borderMaterials)
        if (m)
        {
            m->SetFloat("_FullLine", 0);
            m->SetTexture("_CountryColor", _countryPalette);
        }
}

void BorderMaterialController::RegionSelected(Countries::ICountry* country, Countries::IRegion*, float)
{
    if (_selectionType != CountrySelectionType::COUNTRY) return;
    _oneCountryPalette.reset();
    _oneCountryPalette = GenerateOneCountryPalette(country);
    for (auto& m : _borderMaterials)
        if (m)
        {
            m->SetTexture("_CountryColor", _oneCountryPalette);
            m->SetFloat("_FullLine", 1);
        }
}

std::shared_ptr<engine::render::Texture>
BorderMaterialController::GenerateOneCountryPalette(const Countries::ICountry* country) const
{
    // Stays -1 for a country that isn't on the planet, null included, and the row is then neutral
    // throughout.
    int index = -1;
    for (size_t i = 0; i < _planet->Countries.size(); ++i)
        if (_planet->Countries[i].get() == country) index = int(i);
    const int width = _countryPalette ? _countryPalette->Width() : 0;
    const int height = _countryPalette ? _countryPalette->Height() : 0;
    auto palette = std::make_shared<engine::render::Texture>(width, height);
    palette->Filter = engine::render::FilterMode::Point;
    palette->Name = "OneCountryPalette";
    for (int x = 0; x < width; ++x)
        palette->SetPixel(x, 0, _neutralColor);
    // The texel position is the country's place in Countries, the same number the border painter
    // encodes in uv2, so the palette must list its colours in that order.
    if (index >= 0) palette->SetPixel(index, 0, _countryPalette->GetPixel(index, 0));
    palette->MarkChanged();
    return palette;
}
} // namespace Tavrin::Gameplay::Planet
