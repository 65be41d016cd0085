#pragma once
// Bends the world text on its object round a vertical cylinder of the given radius, spread degrees across.
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/render/WorldText.h"

namespace TweenableObject
{
class BendText : public engine::Component
{
    ENGINE_TYPE(BendText, engine::Component)
public:
    void BindFields(engine::FieldReader& r) override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    // Where a point `val` of the way across the text sits on the circle (height 0).
    glm::vec3 CalcPositionFromCircle(float val) const;

    bool isActive = true;
    bool flip = false;
    float radius = 5;
    float spread = 90;

    engine::render::WorldText* _glyphText = nullptr;
    bool _isActive = false;
    bool _flip = false;
    float _lastRadius = 0;
    float _lastSpread = 0;
    glm::vec4 _lastRect{0.0f};
    float _maxY = 0;
    float _minY = 0;
    engine::Color _rectColor{0.98f, 0.498f, 0.196f, 1};
    engine::Color _circleColor{0.176f, 0.784f, 1, 1};

private:
    void Evaluate(bool force);
    void ApplyCurve();
    // Left edge and width of the area the characters are placed across.
    glm::vec2 Span() const;
};
} // namespace TweenableObject
