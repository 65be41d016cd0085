/*
 * Four independent interface helpers: one fits a rectangle under the screen's safe top, one
 * scrolls content towards a target, one copies text between labels and one writes the version.
 * Only the scroller runs over several frames, as a routine that AnimateToTarget starts and
 * StopAnimation ends.
 */
#include "screens/widgets/SmallComponents.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/ui/Canvas.h"

#include <cmath>

ENGINE_REGISTER(PinToSafeArea, "PinToSafeArea")
ENGINE_REGISTER(ScrollViewAnimation, "ScrollViewAnimation")
ENGINE_REGISTER(TextFollower, "TextFollower")
ENGINE_REGISTER(VersionDisplayer, "VersionDisplayer")

void PinToSafeArea::Pin()
{
    auto* rect = GetComponent<engine::ui::RectTransform>();
    if (!rect) return;
    const engine::ScreenState& screen = GetEngine().Screen();
    // Guards the division below while the screen has no height.
    if (screen.Height <= 0) return;
    // Canvas y runs down from the top: the top edge is the lower anchor's y, the right edge the upper x.
    rect->AnchorMax.x = 1;
    // The anchor is a fraction of the height: a safe top of 120 on a screen 2400 high gives 0.05.
    rect->AnchorMin.y = screen.SafeTop / float(screen.Height);
    // With no offset and no extra size the rectangle spans exactly the area between its anchors.
    rect->AnchoredPosition = {0, 0};
    rect->SizeDelta = {0, 0};
}

void ScrollViewAnimation::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_targetPoint", _targetPoint);
    r.Field("_time", _time);
    r.Field("_threshold", _threshold);
    r.Field("_thresholdAnimationSpeed", _thresholdAnimationSpeed);
}

void ScrollViewAnimation::Awake()
{
    _scrollRect.Reset(GetComponent<engine::ui::ScrollView>());
}

void ScrollViewAnimation::AnimateToTarget(engine::ui::RectTransform* content)
{
    // A running animation is ended first, so two routines do not scroll the same view.
    StopAnimation();
    if (content && _targetPoint.Get() && _scrollRect.Get()) _animation = StartRoutine(Animation(content));
}

void ScrollViewAnimation::StopAnimation()
{
    StopRoutine(_animation);
    _velocity = 0;
}

float ScrollViewAnimation::PositionOf(const engine::ui::RectTransform& rect) const
{
    auto* canvas = rect.Owner().GetComponentInParent<engine::ui::Canvas>();
    // The canvas gives both points in one shared space, so they can be subtracted; without a
    // canvas the object's own rectangle is used.
    return canvas ? canvas->PlaceNow(rect.Owner()).Center().y : rect.GetRect().Center().y;
}

engine::Routine ScrollViewAnimation::Animation(engine::ui::RectTransform* content)
{
    // Held as a reference so that the loop can notice each frame whether the content still exists.
    engine::Ref<engine::ui::RectTransform> moving(content);
    auto distance = [&] { return PositionOf(*moving) - PositionOf(*_targetPoint); };
    // The speed is fixed at the start: 400 units with _time 2 gives 200 units per second.
    const float speed = std::abs(distance()) / (_time > 0 ? _time : 1.f);
    // A time limit of half as long again, 3 seconds for _time 2, ends the loop when the content
    // cannot come within the threshold.
    float remaining = _time * 1.5f;
    while (moving.Get() && _targetPoint.Get() && _scrollRect.Get() && std::abs(distance()) > _threshold &&
           remaining > 0)
    {
        const float dt = engine::Time::DeltaTime();
        remaining -= dt;
        // The direction is worked out anew each frame, so content that overshoots the target is
        // moved back.
        _velocity = speed * (distance() >= 0 ? -1.f : 1.f);
        _scrollRect->ScrollBy({0, _velocity * dt});
        co_await engine::NextFrame();
    }
    // The speed it ends at; our scroll view has no inertia, so nothing moves by it.
    _velocity = _thresholdAnimationSpeed;
}

void TextFollower::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_targetText", _targetText);
    r.Field("_followingText", _followingText);
}

void TextFollower::Update()
{
    engine::ui::Text* target = _targetText.Get();
    engine::ui::Text* following = _followingText.Get();
    // The text is copied from _followingText into _targetText, and only when they differ, which
    // spares the label a needless update each frame.
    if (target && following && target->GetText() != following->GetText())
        target->SetText(following->GetText());
}

void VersionDisplayer::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_versionText", _versionText);
}

std::string VersionDisplayer::ApplicationVersion()
{
    return GLOBKINS_VERSION;
}

void VersionDisplayer::Start()
{
    if (auto* label = GetComponent<engine::ui::Text>())
        label->SetText(_versionText + " " + ApplicationVersion());
}
