/*
 * Wires a set of buttons to one action: select the player's capital region and move the camera
 * over it. Init resolves the country handler and the camera animation from the planet and stores
 * the latest country announced by the player's handler. ShowCapital reads the capital from that
 * country at each click, so a capital that has moved is followed without another event.
 */
#include "world/focus/CapitalDisplayer.h"

#include "engine/Fields.h"
#include "framework/runtime/EntitySystem.h"
#include "world/model/PlayerCountryContract.h"
#include "world/planet/CameraRigLookup.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(CapitalDisplayer, "Tavrin.Gameplay.Planet.CapitalDisplayer")

void CapitalDisplayer::BindFields(engine::FieldReader& r)
{
    r.Field("_capitalButtons", _capitalButtons);
}

void CapitalDisplayer::Init(PlanetSystem* planet)
{
    // Dropping the old subscriptions first keeps a repeated Init from running each click and
    // selection twice.
    _connections.Clear();
    _playerCountry = nullptr;
    if (SystemHandler* systems = planet->Systems())
    {
        // The player's host initialises after the planet: search the lists, not the registrations.
        auto found =
            SystemHandlerExtension::GetEntitiesOfType<Controllers::PlayerCountryHandlerBase>(*systems);
        if (!found.empty())
            _connections += found.front()->OnPlayerCountrySelected.Subscribe([this](Countries::ICountry* c)
                                                                             { _playerCountry = c; });
    }
    _cameraAnimationComponent = CameraRig::Animation(CameraRig::Find(planet));
    _countryHandler = planet->GetEntityComponent<CountryHandler>();
    for (auto& button : _capitalButtons)
        if (button) _connections += button->OnClick.Subscribe([this] { ShowCapital(); });
}

void CapitalDisplayer::ShowCapital()
{
    if (!_playerCountry) return;
    auto capital = _playerCountry->Capital();
    // A country can be without a capital; then neither the selection nor the camera changes.
    if (!capital) return;
    _countryHandler->SelectCountryAndRegion(_playerCountry->Key(), capital->Key());
    if (_cameraAnimationComponent) _cameraAnimationComponent->ShowPoint(capital->MiddlePosition(), 0);
}
} // namespace Tavrin::Gameplay::Planet
