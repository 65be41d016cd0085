/*
 * Collects the scene's wallet entries once in Awake and pushes the current amounts into them
 * whenever the wallet reports a change. The subscription lasts only while the component is
 * enabled, and one extra refresh follows in the first LateUpdate.
 */
#include "screens/wallet/WalletDisplay.h"

#include "conquest/currency/Wallet.h"
#include "engine/Engine.h"

namespace Tavrin::Gameplay::Currency
{
ENGINE_REGISTER(WalletDisplay, "Tavrin.Gameplay.Currency.WalletDisplay")

void WalletDisplay::Awake()
{
    entries.clear();
    for (WalletDisplayEntry* entry : GetEngine().FindObjectsOfType<WalletDisplayEntry>(true))
        entries.emplace_back(entry);
    OnWalletChanged(nullptr);
}

void WalletDisplay::OnEnable()
{
    // Emptied first so that enabling twice in a row does not leave two subscriptions.
    _walletChanged.Clear();
    if (Wallet* wallet = Wallet::Instance())
        _walletChanged += wallet->OnDataChanged().Subscribe(
            [this](Tavrin::Gameplay::SaveLoad::ISaveSubject* sender) { OnWalletChanged(sender); });
}

void WalletDisplay::LateUpdate()
{
    if (!_firstFrame) return;
    _firstFrame = false;
    OnWalletChanged(nullptr);
}

void WalletDisplay::OnWalletChanged(Tavrin::Gameplay::SaveLoad::ISaveSubject*)
{
    Wallet* wallet = Wallet::Instance();
    // Without a wallet the labels keep the text they had.
    if (!wallet) return;
    for (auto& ref : entries)
        // An entry of an unknown currency is reported by the entry itself and skipped here.
        if (WalletDisplayEntry* entry = ref.Get(); entry && entry->HasKnownType())
            entry->Set(wallet->Get(entry->CurrencyType));
}
} // namespace Tavrin::Gameplay::Currency
