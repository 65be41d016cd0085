#include "screens/hud/CountryPanel.h"

#include "engine/Fields.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(CountryPanel, "Tavrin.UI.CountryPanel")

void CountryPanel::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_countryText", _countryText);
    r.Field("_regionText", _regionText);
}

void CountryPanel::SetCountryInfo(const std::string& countryName, const std::string& regionName)
{
    // Country names are typed by the player: markup off here, whatever the scene says.
    _countryText->RichText = false;
    _countryText->SetText(countryName);
    _regionText->RichText = false;
    _regionText->SetText(OWNED_BY + regionName);
}
} // namespace Tavrin::UI
