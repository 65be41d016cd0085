/*
 * Turns a list of points into ribbon vertices and triangles on demand. The setters store their
 * values and mark the cached mesh stale; the work waits until Geometry is next called, so many
 * edits in a row cost one rebuild. Rebuild emits vertices in pairs that share a position and
 * differ only in uv.x, -1 or 1, which leaves the sideways offset to whoever draws the mesh. Code
 * that writes the private line data must call Changed, or Geometry goes on returning the old
 * ribbon.
 */
#include "engine/render/LineRenderer.h"

#include "engine/Fields.h"

#include <algorithm>

namespace engine::render
{
ENGINE_REGISTER(LineRenderer, "engine.LineRenderer")

namespace
{
// Longest stretch of a mitred join, reached when the line turns by about 151 degrees. Without a
// cap, sharper turns would throw the corner far out.
constexpr float MAX_MITRE = 4.0f;
}

void LineRenderer::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("positions", _positions);
    r.Field("loop", _loop);
    r.Field("numCornerVertices", _cornerVertices);
    r.Field("startWidth", _startWidth);
    r.Field("endWidth", _endWidth);
    r.Field("startColor", _startColor);
    r.Field("endColor", _endColor);
    r.Field("widthMultiplier", WidthMultiplier);
    r.Field("useWorldSpace", UseWorldSpace);
    // The members are bound directly, past the setters, so the cached ribbon has to be marked
    // stale here.
    Changed();
}

std::shared_ptr<Material> LineRenderer::DefaultMaterial() const
{
    return std::make_shared<Material>("Line", "Line");
}

void LineRenderer::SetPositionCount(int count)
{
    _positions.resize(std::size_t(std::max(0, count)), glm::vec3(0.0f));
    Changed();
}

void LineRenderer::SetPositions(std::vector<glm::vec3> positions)
{
    _positions = std::move(positions);
    Changed();
}

void LineRenderer::SetPosition(int index, const glm::vec3& position)
{
    // A negative index becomes a huge unsigned one, so at() throws for it just as for one past the
    // end.
    _positions.at(std::size_t(index)) = position;
    Changed();
}

void LineRenderer::SetLoop(bool loop)
{
    _loop = loop;
    Changed();
}

void LineRenderer::SetNumCornerVertices(int count)
{
    _cornerVertices = std::clamp(count, 0, 90);
    Changed();
}

void LineRenderer::SetWidths(float start, float end)
{
    _startWidth = start;
    _endWidth = end;
    Changed();
}

void LineRenderer::SetColors(const Color& start, const Color& end)
{
    _startColor = start;
    _endColor = end;
    Changed();
}

int LineRenderer::SegmentCount() const
{
    const int n = int(_positions.size());
    if (n < 2) return 0;
    return _loop && n > 2 ? n : n - 1;
}

const Mesh& LineRenderer::Geometry() const
{
    if (_dirty) Rebuild();
    return _geometry;
}

void LineRenderer::Rebuild() const
{
    _dirty = false;
    Mesh& g = _geometry;
    g.Positions.clear();
    g.Normals.clear();
    g.Uv.clear();
    g.Colors.clear();
    g.SubMeshes.assign(1, {});
    g.MarkChanged();
    const int segments = SegmentCount();
    if (segments == 0) return;
    const int n = int(_positions.size());
    // An open line has n - 1 segments, so equality means a closed one. Two points count as open
    // even with the loop flag set.
    const bool loop = segments == n;
    const int points = segments + 1; // a loop repeats its first point at the end
    // Wraps both ways: with 4 points, -1 gives point 3 and 4 gives point 0.
    auto at = [&](int i) { return _positions[std::size_t(((i % n) + n) % n)]; };
    auto pair = [&](const glm::vec3& p, const glm::vec3& dir, float t)
    {
        const float width = glm::mix(_startWidth, _endWidth, t);
        const glm::vec4 color = glm::mix(_startColor.ToVec4(), _endColor.ToVec4(), t);
        for (float side : {-1.0f, 1.0f})
        {
            g.Positions.push_back(p);
            g.Normals.push_back(dir);
            g.Uv.emplace_back(side, width);
            g.Colors.push_back(color);
        }
    };
    for (int i = 0; i < points; ++i)
    {
        const float t = float(i) / float(points - 1);
        const glm::vec3 p = at(i);
        const bool hasIn = loop || i > 0;
        const bool hasOut = loop || i < points - 1;
        const glm::vec3 in = hasIn ? p - at(i - 1) : at(i + 1) - p;
        const glm::vec3 out = hasOut ? at(i + 1) - p : in;
        const float li = glm::length(in), lo = glm::length(out);
        const glm::vec3 d0 = li > 0 ? in / li : glm::vec3(1, 0, 0);
        const glm::vec3 d1 = lo > 0 ? out / lo : d0;
        if (_cornerVertices > 0 && hasIn && hasOut && glm::dot(d0, d1) < 0.9999f)
        {
            // Fan the direction round the corner.
            for (int k = 0; k <= _cornerVertices + 1; ++k)
            {
                // With 2 corner vertices s takes 0, 1/3, 2/3 and 1: four pairs at one point, from
                // d0 to d1.
                const float s = float(k) / float(_cornerVertices + 1);
                const glm::vec3 d = glm::mix(d0, d1, s);
                const float l = glm::length(d);
                pair(p, l > 1e-4f ? d / l : d1, t);
            }
            continue;
        }
        glm::vec3 mid = d0 + d1;
        const float ml = glm::length(mid);
        mid = ml > 1e-4f ? mid / ml : d1;
        // c is the cosine of half the turn: a right angle gives 0.707 and a stretch of 1.414. On a
        // full reversal mid is d1, so c is 1 and nothing is stretched.
        const float c = glm::dot(mid, d1);
        const float mitre = c > 1.0f / MAX_MITRE ? 1.0f / c : MAX_MITRE;
        pair(p, mid * mitre, t);
    }
    auto& idx = g.SubMeshes[0];
    const auto pairs = std::uint32_t(g.Positions.size() / 2);
    for (std::uint32_t k = 0; k + 1 < pairs; ++k)
    {
        const std::uint32_t a = 2 * k;
        idx.insert(idx.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
}
} // namespace engine::render
