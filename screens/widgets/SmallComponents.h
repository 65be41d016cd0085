#pragma once
// Small components of interface objects that carry no game state.
#include "engine/Routine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <string>

// Keeps its object's top edge below the screen's safe area (a notch), the other edges on their anchors.
class PinToSafeArea : public engine::Component
{
    ENGINE_TYPE(PinToSafeArea, engine::Component)
public:
    void Start() override { Pin(); }
    void Pin();
};

// Brings a scroll view's content to a target point over about _time seconds (for scene events).
class ScrollViewAnimation : public engine::Component
{
    ENGINE_TYPE(ScrollViewAnimation, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Awake() override;
    void AnimateToTarget(engine::ui::RectTransform* content);
    void StopAnimation();
    void SetTargetPoint(engine::ui::RectTransform* target) { _targetPoint.Reset(target); }
    // Canvas units per second the content is moving at.
    float Velocity() const { return _velocity; }

private:
    engine::Routine Animation(engine::ui::RectTransform* content);
    float PositionOf(const engine::ui::RectTransform& rect) const;

    engine::Ref<engine::ui::RectTransform> _targetPoint;
    float _time = 2;
    float _threshold = 50;
    float _thresholdAnimationSpeed = 20;
    engine::Ref<engine::ui::ScrollView> _scrollRect;
    float _velocity = 0;
    std::weak_ptr<engine::RoutineEntry> _animation;
};

// Shows another label's text.
class TextFollower : public engine::Component
{
    ENGINE_TYPE(TextFollower, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Update() override;
    void SetTexts(engine::ui::Text* target, engine::ui::Text* following)
    {
        _targetText.Reset(target);
        _followingText.Reset(following);
    }

private:
    engine::Ref<engine::ui::Text> _targetText;
    engine::Ref<engine::ui::Text> _followingText;
};

// Writes "VERSION 1.2.3" (its text, a space, the game's version) into the label on its object.
class VersionDisplayer : public engine::Component
{
    ENGINE_TYPE(VersionDisplayer, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void Start() override;
    static std::string ApplicationVersion();

private:
    std::string _versionText = "VERSION";
};
