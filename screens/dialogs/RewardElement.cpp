/*
 * Fills one reward row with its icon, glow colour and text, checking each part separately so that
 * a simpler template still works.
 */
#include "screens/dialogs/RewardElement.h"

#include "engine/Fields.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(RewardElement, "Tavrin.UI.RewardElement")

void RewardElement::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_rewardImage", _rewardImage);
    r.Field("_glowFX", _glowFX);
    r.Field("_animation", _animation);
    r.Field("_text", _text);
}

void RewardElement::Activate(SpritePtr sprite, engine::Color col, const std::string& text)
{
    if (auto* animation = _animation.Get()) animation->SetActive(true);
    if (auto* glow = _glowFX.Get()) glow->ImageColor = col;
    // A null sprite is passed on to the image rather than skipped, so it replaces what the
    // template showed.
    if (auto* image = _rewardImage.Get()) image->SetSprite(std::move(sprite));
    if (auto* label = _text.Get()) label->SetText(text);
}
} // namespace Tavrin::UI
