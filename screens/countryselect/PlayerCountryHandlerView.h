#pragma once
// Drives the country list of the first start from the player's country: one row per country with a
// region, a tap on a row picks it on the globe, a pick on the globe highlights its row, the approve
// button approves. The list is up only while a country is being chosen.
#include "engine/Event.h"
#include "framework/runtime/EntitySystem.h"
#include "world/model/Interfaces.h"

#include <string>

namespace Tavrin::UI
{
class SelectCountryPanel;
}

namespace Tavrin::Gameplay::Controllers
{
class PlayerCountryHandler;

class PlayerCountryHandlerView : public IEntityComponentInit
{
    ENGINE_TYPE(PlayerCountryHandlerView, engine::Reflected)
public:
    void Initialize(EntitySystem* entitySystem) override;
    void ElementCountrySelected(const std::string& key);
    void ApproveSelection();
    void CountrySelected(Countries::ICountry* country);
    UI::SelectCountryPanel* Panel() const { return _panel; }

private:
    UI::SelectCountryPanel* _panel = nullptr;
    PlayerCountryHandler* _handler = nullptr;
    engine::ScopedConnection _selected;
};
} // namespace Tavrin::Gameplay::Controllers
