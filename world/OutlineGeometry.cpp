/*
 * Builds, compares and flattens polylines for the outlines. Lines hold bare pointers to points
 * that the caller's store owns, so the store must outlive them.
 */
#include "world/OutlineGeometry.h"

#include "engine/Object.h"

namespace
{
float Sqr(const glm::vec3& a, const glm::vec3& b)
{
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}
} // namespace

bool Line::EqualsTo(const Line& line, float distanceThreshold) const
{
    // Compares squares to avoid a root, and accepts either direction. The test is strict: a
    // threshold of 0 matches nothing, not even the same line.
    const float t = distanceThreshold * distanceThreshold;
    return (Sqr(line.A->Position, A->Position) < t && Sqr(line.B->Position, B->Position) < t) ||
           (Sqr(line.A->Position, B->Position) < t && Sqr(line.B->Position, A->Position) < t);
}

bool Line::IsPointClosest(const Point& pointA) const
{
    return Sqr(pointA.Position, A->Position) < CLOSEST_SQR || Sqr(pointA.Position, B->Position) < CLOSEST_SQR;
}

std::vector<Line> Line::GetLines(const std::vector<glm::vec3>& positions,
                                 std::vector<std::unique_ptr<Point>>& store, const engine::Transform* parent)
{
    std::vector<Point*> points;
    points.reserve(positions.size());
    for (auto& p : positions)
    {
        // Each point has its own allocation, so the pointers in the lines survive when the store
        // grows.
        store.push_back(std::make_unique<Point>(parent ? parent->TransformPoint(p) : p));
        points.push_back(store.back().get());
    }
    std::vector<Line> lines;
    // Starts at 1, so zero or one position gives no lines.
    for (size_t i = 1; i < points.size(); ++i)
        lines.emplace_back(points[i - 1], points[i]);
    return lines;
}

std::vector<glm::vec3> Line::GetPoints(const std::vector<Line>& lines)
{
    std::vector<glm::vec3> out;
    if (lines.empty()) return out;
    out.reserve(lines.size() + 1);
    for (auto& l : lines)
        out.push_back(l.A->Position);
    out.push_back(lines.back().B->Position);
    return out;
}

namespace Tavrin::Gameplay::Planet
{
bool GeneratorUtils::IsClockwise(const std::vector<glm::vec3>& vertices)
{
    if (vertices.empty()) return false;
    double sum = 0;
    const size_t n = vertices.size();
    for (size_t i = 0; i < n; ++i)
    {
        const glm::vec3& a = vertices[i];
        const glm::vec3& b = vertices[(i + 1) % n];
        // The modulo closes the ring. For (0,0), (0,1), (1,1), (1,0) the terms are 0, 2, 0, 0: the
        // sum 2 is positive, so clockwise.
        sum += (double(b.x) - double(a.x)) * (double(a.y) + double(b.y));
    }
    return sum > 0;
}
} // namespace Tavrin::Gameplay::Planet
