/*
 * Swaps the first material of each country border's mesh renderer between the planet's two border
 * materials. Init gathers the renderers, finds the settings system and applies the current value
 * before it subscribes; after that a change of the watched key runs the same update again.
 */
#include "world/borders/SettingMaterialHandler.h"

#include "engine/Fields.h"
#include "engine/render/Renderer.h"
#include "framework/settings/SettingsSystem.h"
#include "world/borders/CountryBorderGroup.h"
#include "world/planet/PlanetSystem.h"

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(SettingMaterialHandler, "Tavrin.Gameplay.Planet.SettingMaterialHandler")

void SettingMaterialHandler::BindFields(engine::FieldReader& r)
{
    r.Field("settingType", settingType);
}

void SettingMaterialHandler::Init(PlanetSystem* planet)
{
    _planet = planet;
    _countryRenderers.clear();
    for (CountryBorderGroup* border : planet->CountryBorders)
        _countryRenderers.emplace_back(border->GetComponent<engine::render::MeshRenderer>());
    SystemHandler* systems = planet->Systems();
    _settings = systems ? systems->GetSystemOfType<Settings::SettingsSystem>() : nullptr;
    // Needs the planet, the renderers and the settings pointer set above.
    UpdateMaterial();
    if (_settings)
        _onValueChanged = _settings->OnValueChanged.Subscribe(
            [this](const std::string& key)
            {
                if (key == settingType) UpdateMaterial();
            });
}

void SettingMaterialHandler::UpdateMaterial()
{
    // Without a settings system the setting reads as on.
    const bool on = !_settings || Settings::SettingsSystem::GetValue(settingType);
    const auto& material = on ? _planet->BorderMaterial : _planet->SecondBorderMaterial;
    for (auto& ref : _countryRenderers)
        if (auto* renderer = ref.Get())
        {
            // Slot 0 does not exist in an empty list, so the material is appended there; otherwise
            // only slot 0 changes and further materials stay.
            if (renderer->Materials.empty())
                renderer->Materials.push_back(material);
            else
                renderer->Materials[0] = material;
        }
}
} // namespace Tavrin::Gameplay::Planet
