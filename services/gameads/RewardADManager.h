#pragma once
// The one place where rewarded-advert requests are served. Every feature that grants something for an
// advert raises an AdRequest; the manager answers with ad-skip tickets when the wallet holds the
// price, at once in the developer no-ads mode, or with a rewarded advert through the advert layer,
// granting the reward when the advert was watched to the end.
//
// One advert at a time: while one is on screen a further request that needs an advert is refused (the
// advert layer keeps a single pending callback, so it would otherwise take the first one's reward).
#include "engine/Event.h"
#include "engine/Object.h"
#include "framework/adverts/AdRequest.h"
#include "framework/economy/BigNumber.h"
#include "framework/runtime/EntitySystem.h"

#include <memory>

namespace Tavrin::UI
{
class ADSkipPanel;
class RewardLoadingPanel;
} // namespace Tavrin::UI

namespace Tavrin::SDK
{
class RewardADManager : public IEntityComponentInit
{
    ENGINE_TYPE(RewardADManager, engine::Reflected)
public:
    // The total of rewarded adverts watched to the end, in the preferences.
    static constexpr const char* REWARD_ADS_KEY = "rewardADS";

    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;

    void CallReward_Internal(const std::shared_ptr<AdRequest>& adRequest);
    // Serve the current request with tickets (an advert when they cannot be spent) or with an advert.
    // Both do nothing without a current request.
    void UseSkip();
    void WatchAD();
    void SetCheatMode(bool mode) { _cheatMode = mode; }
    bool CheatMode() const { return _cheatMode; }
    void OnRewardedFinished(const std::shared_ptr<AdRequest>& request, bool watched);

    const std::shared_ptr<AdRequest>& CurrentAdRequest() const { return _currentAdRequest; }
    // A rewarded advert is on screen and has not ended yet.
    bool AdvertPending() const { return _pendingAdvert != nullptr; }

    // After every advert watched to the end, with the new total.
    engine::Event<int> OnRewardShown;

    engine::Ref<Tavrin::UI::ADSkipPanel> _adSkipPanel;
    Tavrin::Gameplay::Base::BigNumber _skipPrice{1.f};
    engine::Ref<Tavrin::UI::RewardLoadingPanel> _loadingPanel;

private:
    void HideSkipPanel();
    void ShowLoading(bool show);

    std::shared_ptr<AdRequest> _currentAdRequest;
    std::shared_ptr<AdRequest> _pendingAdvert;
    engine::Ref<engine::GameObject> _instigator;
    bool _cheatMode = false;
    engine::ConnectionBag _requests;
};
} // namespace Tavrin::SDK
