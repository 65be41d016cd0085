#pragma once
// The icon of an advert button: a ticket while the wallet holds an ad-skip ticket, the advert icon
// otherwise, kept up to date with the wallet.
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/Image.h"

#include <memory>
#include <vector>

namespace Tavrin::UI
{
class WatchADButtonData : public engine::Component
{
    ENGINE_TYPE(WatchADButtonData, engine::Component)
public:
    using Sprite = std::shared_ptr<const engine::ui::Sprite>;

    void BindFields(engine::FieldReader& r) override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Refresh();

    engine::Ref<engine::ui::Image> _iconImage;
    engine::Ref<engine::ui::Image> _bgImage;
    Sprite _adIcon;
    std::vector<Sprite> _bgIcon;
    Sprite _skipIcon;

private:
    engine::ScopedConnection _wallet;
    bool _started = false;
};
} // namespace Tavrin::UI
