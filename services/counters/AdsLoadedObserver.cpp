/*
 * Asks the ads manager every frame whether an advert of the chosen kind is ready and colours the
 * icon to match.
 */
#include "services/counters/AdsLoadedObserver.h"

#include "engine/Fields.h"
#include "services/adverts/AdsManager.h"

ENGINE_REGISTER(AdsLoadedObserver, "AdsLoadedObserver")

void AdsLoadedObserver::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_icon", _icon);
    // The kind is bound as a plain number; everything but 1 becomes Inter, so a stored 2 does too.
    int type = int(_type);
    r.Field("_type", type);
    _type = type == 1 ? ADTYPE::Rewarded : ADTYPE::Inter;
}

void AdsLoadedObserver::LateUpdate()
{
    engine::ui::Image* icon = _icon.Get();
    if (!icon) return;
    using Ads = Brimlet::AdsManager;
    const bool loaded =
        Ads::HasLoadedAd(_type == ADTYPE::Rewarded ? Ads::EAdType::REWARDED : Ads::EAdType::INTER, true);
    icon->ImageColor = loaded ? engine::Color(0, 1, 0, 1) : engine::Color(1, 0, 0, 1);
}
