/*
 * Compares line ends, turns positions into linked lines and back, finds a ring's orientation, and
 * fills the hash table behind PointGrid. The grid keeps one table cell per occupied grid cell, and
 * that cell points at a chain of entries linked by index. Add extends the chains, while Reserve
 * and Grow only resize the table, so entry indices stay valid throughout.
 */
#include "world/borders/OutlineGeometry.h"

#include "engine/Object.h"

#include <algorithm>

using Tavrin::Gameplay::Planet::SquaredDistance;

bool Line::EqualsTo(const Line& line, float distanceThreshold) const
{
    return SameEnds(A->Position, B->Position, line.A->Position, line.B->Position, distanceThreshold);
}

// The ends may match straight or crossed, so direction does not matter. The comparison is strict:
// with a threshold of 0 a line does not even equal itself.
bool Line::SameEnds(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                    float distanceThreshold)
{
    const float t = distanceThreshold * distanceThreshold;
    return (SquaredDistance(c, a) < t && SquaredDistance(d, b) < t) ||
           (SquaredDistance(c, b) < t && SquaredDistance(d, a) < t);
}

bool Line::IsPointClosest(const Point& pointA) const
{
    return SquaredDistance(pointA.Position, A->Position) < CLOSEST_SQR ||
           SquaredDistance(pointA.Position, B->Position) < CLOSEST_SQR;
}

// Consecutive lines share the Point between them, so moving it moves both. The lines hold raw
// pointers and are valid only while `store` keeps the points. A single position adds a point but
// gives no line.
std::vector<Line> Line::GetLines(const std::vector<glm::vec3>& positions,
                                 std::vector<std::unique_ptr<Point>>& store, const engine::Transform* parent)
{
    std::vector<Point*> points;
    points.reserve(positions.size());
    for (auto& p : positions)
    {
        store.push_back(std::make_unique<Point>(parent ? parent->TransformPoint(p) : p));
        points.push_back(store.back().get());
    }
    std::vector<Line> lines;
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
// The square (0,0), (0,1), (1,1), (1,0) sums to 0 + 2 + 0 + 0 = 2, so it is clockwise with y up.
// The modulo closes the ring from the last vertex to the first.
bool GeneratorUtils::IsClockwise(const std::vector<glm::vec3>& vertices)
{
    if (vertices.empty()) return false;
    double sum = 0;
    const size_t n = vertices.size();
    for (size_t i = 0; i < n; ++i)
    {
        const glm::vec3& a = vertices[i];
        const glm::vec3& b = vertices[(i + 1) % n];
        sum += (double(b.x) - double(a.x)) * (double(a.y) + double(b.y));
    }
    return sum > 0;
}
void PointGrid::Add(const glm::vec3& p, int id)
{
    // Kept at most half full, so a miss ends at an empty cell soon.
    if (2 * (_used + 1) > _cells.size()) Grow(std::max<size_t>(64, _cells.size() * 2));
    // Floor comes before the integer conversion, which would otherwise cut -0.5 to 0 and merge the
    // cells on both sides of zero.
    const std::uint64_t key = Key(glm::ivec3(glm::floor(p * _inverse)));
    const int entry = int(_entries.size());
    _entries.push_back({id, -1});
    // Masking equals a modulo only for a power of two, hence table sizes of 64 and its doublings.
    const size_t mask = _cells.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask)
    {
        Cell& cell = _cells[i];
        if (cell.Key == EMPTY)
        {
            cell = {key, entry, entry};
            ++_used;
            return;
        }
        if (cell.Key == key)
        {
            _entries[size_t(cell.Last)].Next = entry;
            cell.Last = entry;
            return;
        }
    }
}

void PointGrid::Clear()
{
    _cells.clear();
    _entries.clear();
    _used = 0;
}

// 100 entries need at least 200 cells, so the size goes 64, 128, 256. The table is never shrunk
// here.
void PointGrid::Reserve(size_t entries)
{
    _entries.reserve(entries);
    size_t cells = 64;
    while (cells < 2 * entries)
        cells *= 2;
    if (cells > _cells.size()) Grow(cells);
}

// Cells move whole with their First and Last. Only their place changes, because the mask does, and
// the entry chains need no update.
void PointGrid::Grow(size_t cells)
{
    std::vector<Cell> old = std::move(_cells);
    _cells.assign(cells, Cell{});
    const size_t mask = _cells.size() - 1;
    for (const Cell& cell : old)
        if (cell.Key != EMPTY)
            for (size_t i = Hash(cell.Key) & mask;; i = (i + 1) & mask)
                if (_cells[i].Key == EMPTY)
                {
                    _cells[i] = cell;
                    break;
                }
}
} // namespace Tavrin::Gameplay::Planet
