/*
 * Connects the country list to the handler that holds the player's choice, in both directions.
 * Initialize finds both, and either hides the list when a country is already set or fills it and
 * hooks up the callbacks. Row taps go to the handler, its selection event comes back to highlight
 * a row, and approval ends the exchange.
 */
#include "screens/countryselect/PlayerCountryHandlerView.h"

#include "conquest/player/PlayerCountryHandler.h"
#include "framework/ui/UIService.h"
#include "screens/countryselect/SelectCountryPanel.h"
#include "world/model/CountryDataTranslator.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(PlayerCountryHandlerView, "Tavrin.Gameplay.Controllers.PlayerCountryHandlerView")

void PlayerCountryHandlerView::Initialize(EntitySystem* entitySystem)
{
    SystemHandler* systems = entitySystem->Systems();
    auto* ui = systems ? systems->GetSystemOfType<UI::UIService>() : nullptr;
    _panel = ui ? ui->GetElementByType<UI::SelectCountryPanel>() : nullptr;
    _handler = entitySystem->GetEntityComponent<PlayerCountryHandler>(true);
    // With no panel nothing is hooked up. Past this check systems cannot be null either, since the
    // panel was found through it.
    if (!_panel) return;
    if (_handler->PlayerCountry())
    {
        _panel->Owner().SetActive(false);
        return;
    }
    auto* planet = systems->GetSystemOfType<Planet::PlanetSystem>();
    auto* registry = planet->GetEntityComponent<Planet::CountryHandler>();
    _panel->Owner().SetActive(true);
    _panel->GeneratePanels(CountryDataTranslator::GetUICountryData(registry->Countries(), true));
    _panel->SetElementSelectedCallback([this](const std::string& key) { ElementCountrySelected(key); });
    _panel->SetApproveSelectionCallback([this] { ApproveSelection(); });
    _selected = _handler->OnCountrySelected.Subscribe([this](Countries::ICountry* c) { CountrySelected(c); });
}

void PlayerCountryHandlerView::ElementCountrySelected(const std::string& key)
{
    // The row is not highlighted here; that happens in CountrySelected when the handler raises its
    // event.
    _handler->SelectCountryByKey(key);
    _panel->ActivateButton();
}

void PlayerCountryHandlerView::ApproveSelection()
{
    _handler->ApprovePlayerCountry();
    // If approval leaves no player country, the list stays up and the subscription stays alive for
    // another try.
    if (_handler->PlayerCountry())
    {
        _selected.Disconnect();
        _panel->Owner().SetActive(false);
    }
}

void PlayerCountryHandlerView::CountrySelected(Countries::ICountry* country)
{
    if (!country) return;
    _panel->SelectElementByKey(country->Key());
    _panel->ActivateButton();
}
} // namespace Tavrin::Gameplay::Controllers
