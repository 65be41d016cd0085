#pragma once
// The root of the heads-up display: the nuke button with its cooldown fill, countdown, advert and
// attention marks, and the two side menus it slides in and out every frame.
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ui/MainPanelBase.h"

#include <chrono>
#include <string>
#include <vector>

namespace Tavrin::UI
{
class MainPanel : public MainPanelBase
{
    ENGINE_TYPE(MainPanel, MainPanelBase)
public:
    // Anchored x of the side menus' centres from their own screen edge: in view and out of view.
    // The menus are at most twice SHOWN_X wide, so both positions are fully in or fully out.
    static constexpr float SHOWN_X = 92.f;
    static constexpr float HIDDEN_X = 150.f;
    static constexpr float SLIDE_RATE = 10.f;

    MainPanel() { openmenu = true; }
    void BindFields(engine::FieldReader& r) override;
    void Update() override;

    // A usable button shows the advert mark and no countdown; the fill is clamped to 0..1.
    void SetNukeTimer(std::chrono::milliseconds eta, bool interactable, float fill) override;
    // Total hours, minutes and seconds of the time left: a cooldown longer than a day still reads true.
    static std::string FormatCountdown(std::chrono::milliseconds eta);

    // openmenu and none of the exception objects showing.
    bool MenusShown() const;
    // One frame of the side-menu slide.
    void Slide(float deltaTime);

    engine::ui::Button* NukeButton() const override { return nukeButton.Get(); }
    engine::GameObject* NukeAttentionMark() const override { return nukeAttentionMark.Get(); }

    engine::Ref<engine::ui::Image> nukeAD;
    engine::Ref<engine::ui::Image> nukeFill;
    engine::Ref<engine::ui::Text> nukeETA;
    engine::Ref<engine::ui::RectTransform> _rightRect;
    engine::Ref<engine::ui::RectTransform> _leftRect;
    std::vector<engine::Ref<engine::GameObject>> exceptions;
    engine::Ref<engine::ui::Button> nukeButton;
    engine::Ref<engine::GameObject> nukeAttentionMark;
};
} // namespace Tavrin::UI
