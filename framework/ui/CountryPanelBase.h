#pragma once
// The label naming the selected region and its owner while the camera is close, as the planet's
// country view drives it. The screens layer derives the real label.
#include "engine/Object.h"
#include "framework/ui/IUIElementType.h"

#include <string>

namespace Tavrin::UI
{
class CountryPanelBase : public engine::Component, public IUIElementType
{
    ENGINE_TYPE(CountryPanelBase, engine::Component)
public:
    static constexpr const char* OWNED_BY = "Owned by ";

    ~CountryPanelBase() override = 0;
    // The first line shows countryName (the country view passes the region's title), the second
    // "Owned by " and regionName (the owner country's name), both exactly as given: a player-typed name
    // is never read as markup.
    virtual void SetCountryInfo(const std::string& countryName, const std::string& regionName) = 0;
    void SetVisible(bool visible) { Owner().SetActive(visible); }
    bool Visible() const { return Owner().ActiveSelf(); }
};
} // namespace Tavrin::UI
