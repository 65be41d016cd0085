/*
 * Ties the name of the player's country to a text field and remembers the first name it had.
 * Initialize finds the field, the country registry and the handler, then loads the stored start
 * name and subscribes. A selected country enters through UpdateCountryName, which puts its name
 * into the field; changed text enters through NameChanged, which renames the country and raises
 * OnPlayerNameChanged. The field and the registry may be absent, the player country handler may
 * not.
 */
#include "conquest/player/PlayerCountryNameChanger.h"

#include "conquest/player/PlayerCountryHandler.h"
#include "engine/Log.h"
#include "engine/ui/InputField.h"
#include "framework/save/SaveLoad.h"
#include "framework/ui/TopPanelBase.h"
#include "framework/ui/UIService.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <cstdio>

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(PlayerCountryNameChanger, "Tavrin.Gameplay.Controllers.PlayerCountryNameChanger")

namespace
{
using SaveStore = Tavrin::Gameplay::SaveLoad::SaveLoad;
}

// The loop variable is unsigned because a UTF-8 byte from 0x80 up could be negative as a plain
// char, pass the c < 0x20 test and be escaped. The name A"B comes out as "A\"B", and a tab as
// \x09.
std::string PlayerCountryNameChanger::ForLog(const std::string& name)
{
    std::string out = "\"";
    for (unsigned char c : name)
    {
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += char(c);
        }
        else if (c < 0x20 || c == 0x7f)
        {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        }
        else
            out += char(c);
    }
    return out + "\"";
}

void PlayerCountryNameChanger::Initialize(EntitySystem* entitySystem)
{
    // Dropped first, so that a second Initialize does not leave two subscriptions to the same
    // event.
    _connections.Clear();
    SystemHandler* systems = entitySystem->Systems();
    auto* ui = systems ? systems->GetSystemOfType<UI::UIService>() : nullptr;
    auto* topPanel = ui ? ui->GetElementByType<UI::TopPanelBase>() : nullptr;
    _nameField = topPanel ? topPanel->PlyerNameTextField() : nullptr;
    auto* planet = systems ? systems->GetSystemOfType<Planet::PlanetSystem>() : nullptr;
    _countryHandler = planet ? planet->GetEntityComponent<Planet::CountryHandler>() : nullptr;
    _handler = entitySystem->GetEntityComponent<PlayerCountryHandler>(true);

    // Loaded before UpdateCountryName can run: with no start name known, that method stores the
    // current name, which may already be a renamed one.
    _startName.reset();
    if (SaveStore* store = SaveStore::Instance())
        if (auto saved = store->Load(START_NAME_KEY, store->DefaultSlot(), true))
            if (auto name = saved->TryGet<std::string>(); name && !name->empty()) _startName = *name;

    _connections +=
        _handler->OnPlayerCountrySelected.Subscribe([this](Countries::ICountry* c) { UpdateCountryName(c); });
    if (_nameField)
    {
        // The name is shown as typed: markup off, whatever the scene says.
        if (auto* label = _nameField->TextComponent.Get()) label->RichText = false;
        _connections +=
            _nameField->OnValueChanged.Subscribe([this](const std::string& t) { NameChanged(t); });
    }
    // Covers a country that was set before the subscription above existed.
    if (Countries::ICountry* country = _handler->PlayerCountry()) UpdateCountryName(country);
}

void PlayerCountryNameChanger::UpdateCountryName(Countries::ICountry* country)
{
    if (!country) return;
    if (!_startName && !country->Name().empty())
    {
        _startName = country->Name();
        if (SaveStore* store = SaveStore::Instance())
            store->Save(START_NAME_KEY, engine::Value(*_startName), store->DefaultSlot());
    }
    if (_nameField)
        _nameField->SetText(country->Name());
    else
        NameChanged(country->Name());
}

void PlayerCountryNameChanger::NameChanged(const std::string& text)
{
    Countries::ICountry* country = _handler ? _handler->PlayerCountry() : nullptr;
    if (!country) return;
    // An emptied field falls back to the start name, so a country renamed from A to B becomes A
    // again.
    const std::string name = text.empty() ? _startName.value_or("") : text;
    // Never a country without a name: with no start name known, an empty field keeps the current one.
    if (name.empty()) return;
    // Guards the log line alone; the rename and the event below also run for an unchanged name.
    if (name != country->Name())
        engine::Log::Info("Player country " + country->Key() + " renamed to " + ForLog(name));
    if (_countryHandler)
        _countryHandler->ChangeCountryName(country->Key(), name);
    else
        country->SetName(name);
    OnPlayerNameChanged.Raise(name);
}

std::optional<std::string> PlayerCountryNameChanger::PlayerName() const
{
    Countries::ICountry* country = _handler ? _handler->PlayerCountry() : nullptr;
    if (!country) return std::nullopt;
    return country->Name();
}
} // namespace Tavrin::Gameplay::Controllers
