/*
 * Fills one menu row from an UpgradeData record and turns clicks on its two buttons into calls of
 * the record's action. BindFields links the widgets; a link may be empty, and Set skips whatever
 * is missing. Set may run again on the same row, replacing its texts, star fills and click
 * listeners.
 */
#include "screens/upgrade/UpgradeItem.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/ui/Sprite.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(UpgradeItem, "Tavrin.UI.UpgradeItem")

void UpgradeItem::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("icon", icon);
    r.Field("displayName", displayName);
    r.Field("stars", stars);
    r.Field("starsBG", starsBG);
    r.Field("incomeText", incomeText);
    r.Field("button", button);
    r.Field("adbutton", adbutton);
    r.Field("buttonCaption", buttonCaption);
    r.Field("price", price);
}

void UpgradeItem::Set(const UpgradeData& data)
{
    if (icon)
    {
        // A kind without an icon shows none, not a blank square.
        icon->SetEnabled(!data.Icon.empty());
        icon->SetSprite(data.Icon.empty() ? nullptr
                                          : engine::ui::LoadSprite(GetEngine().GetAssets(), data.Icon));
    }
    if (displayName) displayName->SetText(data.Name);
    if (incomeText) incomeText->SetText(data.Income);
    if (buttonCaption) buttonCaption->SetText(data.ButtonCaption);
    // Level 3 of a maximum of 5 fills 3 * 0.2 = 0.6 of the stars over a background filled to 1.0.
    if (stars) stars->FillAmount = float(data.Level) * StarStep;
    if (starsBG) starsBG->FillAmount = float(data.MaxLevel) * StarStep;
    for (auto& label : price)
        if (label) label->SetText(data.Price);
    // One listener per button, however often the row is refilled.
    const int index = data.Index;
    // The listeners hold their own copies of action and index, because a click comes after Set has
    // returned and data may be gone. They pass false for a purchase and true for an advert.
    const UpgradeData::Action action = data.ButtonAction;
    _buy.Disconnect();
    _ad.Disconnect();
    if (button)
    {
        _buy = button->OnClick.Subscribe(
            [action, index]
            {
                if (action) action(index, false);
            });
        button->Interactable = data.CanBuy;
    }
    if (adbutton)
    {
        _ad = adbutton->OnClick.Subscribe(
            [action, index]
            {
                if (action) action(index, true);
            });
        adbutton->Owner().SetActive(!data.CanBuy);
    }
}

// Null when the row has no button, so callers have to check.
engine::ui::RectTransform* UpgradeItem::ButtonTransform() const
{
    return button ? button->Owner().GetComponent<engine::ui::RectTransform>() : nullptr;
}
} // namespace Tavrin::UI
