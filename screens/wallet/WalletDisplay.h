#pragma once
// Keeps every wallet label of the scene current: refreshes them all on each wallet change.
#include "engine/Event.h"
#include "screens/wallet/WalletDisplayEntry.h"

#include <vector>

namespace Tavrin::Gameplay::SaveLoad
{
class ISaveSubject;
}

namespace Tavrin::Gameplay::Currency
{
class WalletDisplay : public engine::Component
{
    ENGINE_TYPE(WalletDisplay, engine::Component)
public:
    // Takes every entry of the scene (switched-off ones included) and shows the amounts once.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { _walletChanged.Clear(); }
    // The scene's save observer hands the wallet its stored amounts when it starts, after the refresh at
    // creation and without a change event: the amounts are shown again before the first frame is drawn.
    void LateUpdate() override;
    void OnWalletChanged(Tavrin::Gameplay::SaveLoad::ISaveSubject* sender);

    std::vector<engine::Ref<WalletDisplayEntry>> entries;

private:
    engine::ConnectionBag _walletChanged;
    bool _firstFrame = true;
};
} // namespace Tavrin::Gameplay::Currency
