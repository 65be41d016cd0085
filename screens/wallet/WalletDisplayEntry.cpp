/*
 * Writes one currency's amount into a label, joined with the currency's icon text when there is
 * one. The entry can fill itself from the wallet on enabling, or be given a value through Set by
 * WalletDisplay.
 */
#include "screens/wallet/WalletDisplayEntry.h"

#include "conquest/currency/Wallet.h"
#include "engine/Fields.h"
#include "engine/Log.h"

namespace Tavrin::Gameplay::Currency
{
ENGINE_REGISTER(WalletDisplayEntry, "Tavrin.Gameplay.Currency.WalletDisplayEntry")

void WalletDisplayEntry::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_updateOnEnable", _updateOnEnable);
    r.Field("text", text);
    r.Field("_additionalText", _additionalText);
    r.Field("icon", icon);
    r.Field("iconPlacement", iconPlacement);
    r.Field("Type", CurrencyType);
}

void WalletDisplayEntry::OnEnable()
{
    if (!_updateOnEnable) return;
    // The type comes from scene data as a plain number, so it is checked before the wallet is
    // asked for it.
    if (!HasKnownType())
    {
        engine::Log::Error("WalletDisplayEntry " + Owner().Name() + " shows an unknown currency " +
                           std::to_string(int(CurrencyType)));
        return;
    }
    if (Wallet* wallet = Wallet::Instance()) Set(wallet->Get(CurrencyType));
}

void WalletDisplayEntry::Set(const ResourceValue& value)
{
    engine::ui::Text* label = text.Get();
    if (!label) return;
    const std::string& amount = value.Value().ToString();
    const std::shared_ptr<Resource> resource = Resource::GetResource(value.ResourceType());
    // With the additional text set to one space, Pre gives icon, space, amount and Post gives
    // amount, space, icon. The additional text is left out when no icon is shown.
    if (!resource || !icon)
        label->SetText(amount);
    else if (iconPlacement == IconPlacement::Post)
        label->SetText(amount + _additionalText + resource->Icon());
    else
        label->SetText(resource->Icon() + _additionalText + amount);
}
} // namespace Tavrin::Gameplay::Currency
