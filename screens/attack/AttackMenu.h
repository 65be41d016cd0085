#pragma once
// The menu shown over a foreign region: its card, the attack and cancel buttons and the rebellion block.
// Passive: the player battle handler fills and wires it.
#include "framework/ui/AttackMenuBase.h"

namespace Tavrin::UI
{
class AttackMenu : public AttackMenuBase
{
    ENGINE_TYPE(AttackMenu, AttackMenuBase)
public:
    void BindFields(engine::FieldReader& r) override;
    engine::ui::Button* AttackButton() const override { return attackButton.Get(); }
    engine::ui::Button* CancelButton() const override { return cancelButton.Get(); }
    RegionInfoBase* RegionInfo() const override { return regionInfo.Get(); }
    engine::ui::Image* RebelFill() const override { return rebelFill.Get(); }
    engine::ui::Text* RebelPercents() const override { return rebelPercents.Get(); }
    engine::ui::Button* StartRebellion() const override { return startRebellion.Get(); }
    engine::ui::Text* RebelPrice() const override { return rebelPrice.Get(); }

    engine::Ref<engine::ui::Button> attackButton, cancelButton;
    engine::Ref<RegionInfoBase> regionInfo;
    engine::Ref<engine::ui::Image> rebelFill;
    engine::Ref<engine::ui::Text> rebelPercents;
    engine::Ref<engine::ui::Button> startRebellion;
    engine::Ref<engine::ui::Text> rebelPrice;
};
} // namespace Tavrin::UI
