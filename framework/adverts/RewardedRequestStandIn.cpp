/*
 * Answers rewarded-advert requests on the spot. Initialize subscribes Serve to the event of each
 * raiser the registry returns, and Serve logs the request, then either drops it or counts it and
 * runs its reward.
 */
#include "framework/adverts/RewardedRequestStandIn.h"

#include "engine/Fields.h"
#include "engine/Log.h"

namespace Tavrin::SDK
{
ENGINE_REGISTER(RewardedRequestStandIn, "Tavrin.SDK.RewardedRequestStandIn")

void RewardedRequestStandIn::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_grant", _grant);
}

void RewardedRequestStandIn::Initialize(EntitySystem* entitySystem)
{
    // Earlier subscriptions go first, so a repeated Initialize does not serve one request twice.
    _connections.Clear();
    if (SystemHandler* systems = entitySystem->Systems())
        for (IRewardADRequestable* raiser :
             SystemHandlerExtension::GetEntitiesOfType<IRewardADRequestable>(*systems))
            _connections += raiser->OnRewardADRequest().Subscribe(
                [this](const std::shared_ptr<AdRequest>& request) { Serve(request); });
}

void RewardedRequestStandIn::Serve(const std::shared_ptr<AdRequest>& request)
{
    if (!request) return;
    engine::Log::Info("Rewarded request \"" + request->PlacementName +
                      "\": " + (_grant ? "granted" : "refused"));
    if (!_grant) return;
    ++_served;
    request->Reward();
}
} // namespace Tavrin::SDK
