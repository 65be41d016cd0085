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
    // The first line shows regionTitle, the second "Owned by " and ownerName, both exactly as given:
    // a player-typed name is never read as markup.
    virtual void SetCountryInfo(const std::string& regionTitle, const std::string& ownerName) = 0;
    void SetVisible(bool visible) { Owner().SetActive(visible); }
    bool Visible() const { return Owner().ActiveSelf(); }
};
} // namespace Tavrin::UI
