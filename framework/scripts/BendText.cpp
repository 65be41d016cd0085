/*
 * Moves the characters of a laid-out text mesh onto an arc in the XZ plane, each quad turned as a
 * rigid piece. Every Update compares the settings and text rectangle with those of the last pass
 * and rebuilds only on a difference or when the text reports changed properties. ApplyCurve starts
 * from a regenerated mesh, so bends don't add up.
 */
#include "framework/scripts/BendText.h"

#include "engine/Fields.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtx/quaternion.hpp>

namespace TweenableObject
{
ENGINE_REGISTER(BendText, "TweenableObject.BendText")

void BendText::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("isActive", isActive);
    r.Field("flip", flip);
    r.Field("radius", radius);
    r.Field("spread", spread);
}

void BendText::OnEnable()
{
    _glyphText = GetComponent<engine::render::WorldText>();
    // Forced because OnDisable regenerated the mesh while the remembered settings may still match,
    // and an ordinary check would then skip the bend.
    Evaluate(true);
}

void BendText::Update()
{
    Evaluate(false);
}

void BendText::OnDisable()
{
    if (_glyphText && _glyphText->IsAlive()) _glyphText->ForceMeshUpdate();
}

void BendText::Evaluate(bool force)
{
    if (!_glyphText) return;
    const glm::vec4 rect(_glyphText->RectSize(), _glyphText->Margins.x, _glyphText->Margins.z);
    if (!force && !_glyphText->HavePropertiesChanged() && isActive == _isActive && flip == _flip &&
        radius == _lastRadius && spread == _lastSpread && rect == _lastRect)
        return;
    _isActive = isActive;
    _flip = flip;
    _lastRadius = radius;
    _lastSpread = spread;
    _lastRect = rect;
    if (isActive)
        ApplyCurve();
    else
        _glyphText->ForceMeshUpdate();
    const auto& positions = _glyphText->GetMesh().Positions;
    _minY = _maxY = positions.empty() ? 0.0f : positions[0].y;
    for (const auto& p : positions)
    {
        _minY = std::min(_minY, p.y);
        _maxY = std::max(_maxY, p.y);
    }
}

glm::vec2 BendText::Span() const
{
    const glm::vec4 area = _glyphText->TextArea();
    if (area.z > 0) return {area.x, area.z};
    // Text without an area: across its own characters.
    const auto& positions = _glyphText->GetMesh().Positions;
    // The width must not be zero, since ApplyCurve divides by it.
    if (positions.empty()) return {0, 1};
    float lo = positions[0].x, hi = positions[0].x;
    for (const auto& p : positions)
    {
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
    }
    return {lo, hi > lo ? hi - lo : 1.0f};
}

glm::vec3 BendText::CalcPositionFromCircle(float val) const
{
    // The middle, 0.5, falls at 270 degrees and lands on the origin. With spread 90 and radius 5
    // the ends are at 225 and 315 degrees: x about -3.54 and 3.54, z about 1.46, or -1.46 when
    // flipped.
    const float theta = glm::radians((val - 0.5f) * spread + 270.0f);
    const float r = flip ? -radius : radius;
    return {radius * std::cos(theta), 0, r * (std::sin(theta) + 1)};
}

void BendText::ApplyCurve()
{
    _glyphText->ForceMeshUpdate();
    auto& mesh = _glyphText->GetMesh();
    const glm::vec2 span = Span();
    for (const auto& c : _glyphText->Characters())
    {
        if (!c.IsVisible) continue;
        glm::vec3* v = &mesh.Positions[std::size_t(c.VertexIndex)];
        const float xc = (v[0].x + v[2].x) * 0.5f;
        const float u = (xc - span.x) / span.y;
        const glm::vec3 onCircle = CalcPositionFromCircle(u);
        const glm::vec3 anchor(onCircle.x, c.Baseline, onCircle.z);
        // A tiny step along the arc gives the tangent. With radius or spread 0 it has no length
        // and can't be normalized, so the character stays unturned.
        const glm::vec3 dir = CalcPositionFromCircle(u + 0.0001f) - onCircle;
        const glm::quat turn = glm::length(dir) > 0 ? glm::rotation(glm::vec3(1, 0, 0), glm::normalize(dir))
                                                    : glm::quat(1, 0, 0, 0);
        // Corners turn about the character's centre on its baseline, then move to the anchor at
        // the same height.
        const glm::vec3 pivot(xc, c.Baseline, 0);
        for (int k = 0; k < 4; ++k)
            v[k] = anchor + turn * (v[k] - pivot);
    }
    _glyphText->UpdateVertexData();
}
} // namespace TweenableObject
