#pragma once
// The label under the top bar naming the selected region and its owner while the camera is close.
#include "engine/ui/Text.h"
#include "framework/ui/CountryPanelBase.h"

namespace Tavrin::UI
{
class CountryPanel : public CountryPanelBase
{
    ENGINE_TYPE(CountryPanel, CountryPanelBase)
public:
    void BindFields(engine::FieldReader& r) override;
    void SetCountryInfo(const std::string& countryName, const std::string& regionName) override;

    // _countryText is the first line (the region's title, as the country view words it), _regionText
    // the second ("Owned by " and the owner's name).
    engine::Ref<engine::ui::Text> _countryText;
    engine::Ref<engine::ui::Text> _regionText;
};
} // namespace Tavrin::UI
