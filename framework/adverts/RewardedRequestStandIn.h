#pragma once
// Serves rewarded-advert requests until the advert layer's manager exists: grants every request at
// once or refuses every one, as its setting says. It hears every raiser in the registry, so the
// features need no change when the real manager takes its place.
#include "framework/adverts/AdRequest.h"
#include "framework/runtime/EntitySystem.h"

#include <memory>

namespace Tavrin::SDK
{
class RewardedRequestStandIn : public IEntityComponentInit
{
    ENGINE_TYPE(RewardedRequestStandIn, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    void Serve(const std::shared_ptr<AdRequest>& request);

    // Scene data: grant (true) or refuse (false) every request.
    bool _grant = true;
    int Served() const { return _served; }

private:
    int _served = 0;
    engine::ConnectionBag _connections;
};
} // namespace Tavrin::SDK
