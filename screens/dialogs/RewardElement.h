#pragma once
// One row of the reward summary: its data and the row view made from the row template.
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

namespace Tavrin::UI
{
using SpritePtr = std::shared_ptr<const engine::ui::Sprite>;

struct RewardData
{
    SpritePtr Icon;
    std::string Text;
    // False hides the row.
    bool IsPossibleToTake = true;
};

class RewardElement : public engine::Component
{
    ENGINE_TYPE(RewardElement, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    // The glow takes the colour; the optional parts are skipped when missing.
    void Activate(SpritePtr sprite, engine::Color col, const std::string& text);

    engine::Ref<engine::ui::Image> _rewardImage;
    // Optional: a soft glow behind the icon, tinted by Activate.
    engine::Ref<engine::ui::Image> _glowFX;
    // Optional: an object switched on to play the row's pop-in.
    engine::Ref<engine::GameObject> _animation;
    engine::Ref<engine::ui::Text> _text;
};
} // namespace Tavrin::UI
