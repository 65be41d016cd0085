/*
 * Draws the nuke button's cooldown state and slides the two side menus. Callers push the cooldown
 * in through SetNukeTimer, while Update runs Slide, which asks MenusShown where the menus belong
 * and eases both towards that place. The slide keeps no state beyond the menus' own positions, so
 * a change half-way turns them back from where they are.
 */
#include "screens/hud/MainPanel.h"

#include "engine/Engine.h"
#include "engine/Fields.h"

#include <algorithm>
#include <cstdio>

namespace Tavrin::UI
{
ENGINE_REGISTER(MainPanel, "Tavrin.UI.MainPanel")

void MainPanel::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("nukeAD", nukeAD);
    r.Field("nukeFill", nukeFill);
    r.Field("nukeETA", nukeETA);
    r.Field("_rightRect", _rightRect);
    r.Field("_leftRect", _leftRect);
    r.Field("exceptions", exceptions);
    r.Field("openmenu", openmenu);
    r.Field("nukeButton", nukeButton);
    r.Field("nukeAttentionMark", nukeAttentionMark);
}

std::string MainPanel::FormatCountdown(std::chrono::milliseconds eta)
{
    using namespace std::chrono;
    // Part seconds are dropped and a negative time counts as zero. For example, 90061500 ms is
    // 90061 s, shown as 25:01:01, since the hours do not wrap at 24.
    const long long totalSeconds = std::max<long long>(0, duration_cast<seconds>(eta).count());
    const long long hours = totalSeconds / 3600;
    const long long minutes = (totalSeconds / 60) % 60;
    const long long secs = totalSeconds % 60;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", hours, minutes, secs);
    return buffer;
}

void MainPanel::SetNukeTimer(std::chrono::milliseconds eta, bool interactable, float fill)
{
    nukeButton->Interactable = interactable;
    // A share outside 0..1 (a clock set back, a cooldown changed mid-way) still draws a sane bar.
    nukeFill->FillAmount = std::clamp(fill, 0.f, 1.f);
    nukeAD->SetEnabled(interactable);
    nukeETA->SetText(interactable ? std::string() : FormatCountdown(eta));
}

bool MainPanel::MenusShown() const
{
    if (!openmenu) return false;
    return std::none_of(exceptions.begin(), exceptions.end(),
                        [](const engine::Ref<engine::GameObject>& o)
                        {
                            // An exception that is unset or destroyed does not hold the menus
                            // back.
                            const engine::GameObject* object = o.Get();
                            return object && object->ActiveInHierarchy();
                        });
}

void MainPanel::Update()
{
    Slide(engine::Time::DeltaTime());
}

void MainPanel::Slide(float deltaTime)
{
    // The share of the remaining distance covered this frame: 0.16 at 0.016 s. From 0.1 s upwards
    // it is held at 1, so a long frame lands on the target instead of overshooting.
    const float k = std::clamp(deltaTime * SLIDE_RATE, 0.f, 1.f);
    const bool shown = MenusShown();
    auto move = [k](engine::ui::RectTransform* rect, float target)
    {
        if (!rect) return;
        const float x = rect->AnchoredPosition.x;
        rect->AnchoredPosition = {x + (target - x) * k, 0.f};
    };
    // The two sides mirror each other: the right menu goes to -92 in view and 150 out of view, the
    // left one to 92 and -150.
    move(_rightRect.Get(), shown ? -SHOWN_X : HIDDEN_X);
    move(_leftRect.Get(), shown ? SHOWN_X : -HIDDEN_X);
}
} // namespace Tavrin::UI
