#pragma once
// A developer indicator: its icon is green while an advert of its kind is loaded (an interstitial also
// only while the cooldown rules would let it show), red otherwise.
#include "engine/Object.h"
#include "engine/ui/Image.h"

class AdsLoadedObserver : public engine::Component
{
    ENGINE_TYPE(AdsLoadedObserver, engine::Component)
public:
    enum class ADTYPE
    {
        Inter = 0,
        Rewarded = 1
    };
    void BindFields(engine::FieldReader& r) override;
    void LateUpdate() override;

    engine::Ref<engine::ui::Image> _icon;
    ADTYPE _type = ADTYPE::Inter;
};
