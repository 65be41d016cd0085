#pragma once
// One row of the upgrade menu: the unit's icon, name, level stars against its maximum, income,
// caption and price, with a buy button (usable only when the next level can be paid) and an advert
// button (shown only when it cannot).
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ui/UpgradeMenuBase.h"

#include <vector>

namespace Tavrin::UI
{
class UpgradeItem : public UpgradeItemBase
{
    ENGINE_TYPE(UpgradeItem, UpgradeItemBase)
public:
    // One star of five.
    static constexpr float StarStep = 0.2f;

    void BindFields(engine::FieldReader& r) override;
    void Set(const UpgradeData& upgradeData) override;
    engine::ui::RectTransform* ButtonTransform() const override;

    engine::ui::Button* BuyButton() const { return button.Get(); }
    engine::ui::Button* AdButton() const { return adbutton.Get(); }

    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Text> displayName;
    engine::Ref<engine::ui::Image> stars;
    engine::Ref<engine::ui::Image> starsBG;
    engine::Ref<engine::ui::Text> incomeText;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Button> adbutton;
    engine::Ref<engine::ui::Text> buttonCaption;
    std::vector<engine::Ref<engine::ui::Text>> price;

private:
    engine::ScopedConnection _buy, _ad;
};
} // namespace Tavrin::UI
