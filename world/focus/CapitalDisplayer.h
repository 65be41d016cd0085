#pragma once
// Buttons that bring the player back to the capital: select it and fly the camera over it.
#include "engine/Event.h"
#include "engine/ui/Button.h"
#include "world/model/Interfaces.h"
#include "world/planet/PlanetComponents.h"

#include <vector>

namespace Tavrin::Gameplay::CameraSystem
{
class CameraAnimationComponent;
}

namespace Tavrin::Gameplay::Planet
{
class CountryHandler;

class CapitalDisplayer : public IPlanetComponentInit
{
    ENGINE_TYPE(CapitalDisplayer, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;
    void Init(PlanetSystem* planet) override;
    // Nothing before the player has a country.
    void ShowCapital();

    std::vector<engine::Ref<engine::ui::Button>> _capitalButtons;

private:
    Countries::ICountry* _playerCountry = nullptr;
    CountryHandler* _countryHandler = nullptr;
    CameraSystem::CameraAnimationComponent* _cameraAnimationComponent = nullptr;
    engine::ConnectionBag _connections;
};
} // namespace Tavrin::Gameplay::Planet
