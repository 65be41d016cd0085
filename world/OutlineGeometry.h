#pragma once
// Geometry of the country outlines: points, lines between them, orientation of a ring, and a hash grid
// that finds points near a position without comparing against every point.
#include "engine/Math.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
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
struct GeneratorUtils
{
    // Shoelace sum over (x, y) in double precision; true when positive. Empty: false.
    static bool IsClockwise(const std::vector<glm::vec3>& vertices);
};

// Buckets of integer ids by grid cell; a query visits the 27 cells around a position, so it finds every
// entry within one cell size.
class PointGrid
{
public:
    explicit PointGrid(float cellSize) : _inverse(1.0f / cellSize) {}
    void Add(const glm::vec3& p, int id) { _cells[Key(Cell(p))].push_back(id); }
    void Clear() { _cells.clear(); }
    template <class F> void Near(const glm::vec3& p, F&& visit) const
    {
        const glm::ivec3 c = Cell(p);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz)
                    if (auto it = _cells.find(Key(c + glm::ivec3(dx, dy, dz))); it != _cells.end())
                        for (int id : it->second)
                            visit(id);
    }

private:
    glm::ivec3 Cell(const glm::vec3& p) const { return glm::ivec3(glm::floor(p * _inverse)); }
    static std::uint64_t Key(const glm::ivec3& c)
    {
        return (std::uint64_t(std::uint32_t(c.x) & 0x1FFFFF) << 42) |
               (std::uint64_t(std::uint32_t(c.y) & 0x1FFFFF) << 21) |
               std::uint64_t(std::uint32_t(c.z) & 0x1FFFFF);
    }
    float _inverse;
    std::unordered_map<std::uint64_t, std::vector<int>> _cells;
};
} // namespace Tavrin::Gameplay::Planet
