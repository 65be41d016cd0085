#pragma once
// Puts every border object on the first or the second border material, by an on/off setting.
#include "engine/Event.h"
#include "engine/Object.h"
#include "world/planet/PlanetComponents.h"

#include <string>
#include <vector>

namespace engine::render
{
class MeshRenderer;
}
namespace Tavrin::Settings
{
class SettingsSystem;
}

namespace Tavrin::Gameplay::Planet
{
// Names the on/off setting a component follows.
class Settingable
{
public:
    virtual ~Settingable() = default;
    std::string settingType;
};

class SettingMaterialHandler : public IPlanetComponentInit, public Settingable
{
    ENGINE_TYPE(SettingMaterialHandler, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;
    void Init(PlanetSystem* planet) override;
    void UpdateMaterial();

private:
    PlanetSystem* _planet = nullptr;
    std::vector<engine::Ref<engine::render::MeshRenderer>> _countryRenderers;
    Settings::SettingsSystem* _settings = nullptr;
    engine::ScopedConnection _onValueChanged;
};
} // namespace Tavrin::Gameplay::Planet
