#pragma once
// Geometry of the country outlines: points, lines between them, orientation of a ring, and a hash grid
// that finds points near a position without comparing against every point.
#include "engine/Math.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine
{
class Transform;
}

class Point
{
public:
    explicit Point(const glm::vec3& position) : Position(position) {}
    glm::vec3 Position;
    // Filled by the merge walk.
    std::vector<Point*> Neighbours;
};

class Line
{
public:
    // Squared distance under which a point lies on a line's end.
    static constexpr float CLOSEST_SQR = 0.00001f;

    Line(Point* a, Point* b) : A(a), B(b) {}
    Point* A;
    Point* B;

    bool EqualsTo(const Line& line, float distanceThreshold) const;
    // EqualsTo for the line from a to b against the one from c to d.
    static bool SameEnds(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                         float distanceThreshold);
    bool IsPointClosest(const Point& pointA) const;

    // n positions give n - 1 lines; the points are owned by `store`.
    static std::vector<Line> GetLines(const std::vector<glm::vec3>& positions,
                                      std::vector<std::unique_ptr<Point>>& store,
                                      const engine::Transform* parent = nullptr);
    // Every line's A, then the last line's B.
    static std::vector<glm::vec3> GetPoints(const std::vector<Line>& lines);
};

namespace Tavrin::Gameplay::Planet
{
inline float SquaredDistance(const glm::vec3& a, const glm::vec3& b)
{
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}

struct GeneratorUtils
{
    // Shoelace sum over (x, y) in double precision; true when positive. Empty: false.
    static bool IsClockwise(const std::vector<glm::vec3>& vertices);
};

// Buckets of integer ids by grid cell. Cells are twice the reach, so the 8 cells on the position's side
// of each axis hold every entry within the reach: a query costs 8 lookups, not 27. The cells sit in an
// open-addressed table and their ids in one list, so building a grid allocates almost nothing.
class PointGrid
{
public:
    explicit PointGrid(float reach) : _inverse(1.0f / (2.0f * reach * SLACK)) {}
    void Add(const glm::vec3& p, int id);
    // Room for this many entries without growing.
    void Reserve(size_t entries);
    void Clear();
    // Visits every entry within the reach of p (in the order added per cell), and possibly a few further.
    template <class F> void Near(const glm::vec3& p, F&& visit) const
    {
        if (_used == 0) return;
        const glm::vec3 scaled = p * _inverse;
        const glm::vec3 floor = glm::floor(scaled);
        const glm::ivec3 c(floor);
        const glm::vec3 f = scaled - floor;
        const glm::ivec3 side(f.x < 0.5f ? -1 : 1, f.y < 0.5f ? -1 : 1, f.z < 0.5f ? -1 : 1);
        for (int dx = 0; dx <= 1; ++dx)
            for (int dy = 0; dy <= 1; ++dy)
                for (int dz = 0; dz <= 1; ++dz)
                    for (int e = Find(Key(c + glm::ivec3(dx, dy, dz) * side)); e >= 0;
                         e = _entries[size_t(e)].Next)
                        visit(_entries[size_t(e)].Id);
    }

private:
    // A little extra reach keeps entries exactly at the reach clear of rounding at the cell edges.
    static constexpr float SLACK = 1.001f;
    static constexpr std::uint64_t EMPTY = ~std::uint64_t(0);
    struct Cell
    {
        std::uint64_t Key = EMPTY;
        int First = -1;
        int Last = -1;
    };
    struct Entry
    {
        int Id;
        int Next;
    };
    static std::uint64_t Key(const glm::ivec3& c)
    {
        return (std::uint64_t(std::uint32_t(c.x) & 0x1FFFFF) << 42) |
               (std::uint64_t(std::uint32_t(c.y) & 0x1FFFFF) << 21) |
               std::uint64_t(std::uint32_t(c.z) & 0x1FFFFF);
    }
    static size_t Hash(std::uint64_t key) { return size_t((key * 0x9E3779B97F4A7C15ull) >> 20); }
    // The first entry of the cell, -1 for none.
    int Find(std::uint64_t key) const
    {
        const size_t mask = _cells.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask)
        {
            const Cell& cell = _cells[i];
            if (cell.Key == key) return cell.First;
            if (cell.Key == EMPTY) return -1;
        }
    }
    void Grow(size_t cells);

    float _inverse;
    std::vector<Cell> _cells;
    std::vector<Entry> _entries;
    size_t _used = 0;
};
} // namespace Tavrin::Gameplay::Planet
