/*
 * Copies the given regions' rings into one flat vertex array and works out which rings touch,
 * which edges coincide and which vertices fall together. Build lays out the rings first, then runs
 * three searches over them, each filling a PointGrid and writing one row of ids per slot, edge or
 * vertex. Holds tells whether that copy still matches the regions. Build numbers slots and
 * vertices afresh, so ids taken before a Build mean nothing after it.
 */
#include "world/borders/OutlineEdgeCache.h"

#include "world/borders/OutlineGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tavrin::Gameplay::Planet
{
bool OutlineEdgeCache::Holds(const Countries::RegionList& regions, float threshold) const
{
    // Written as a negated equality so that a NaN threshold also counts as not held.
    if (!(threshold == _threshold)) return false;
    for (auto& region : regions)
    {
        const int slot = Slot(region.get());
        if (slot < 0) return false;
        const auto& vertices = region->OutlineVertices();
        // Bit for bit: the lines are drawn from the cache's copy.
        if (size_t(Count(slot)) != vertices.size() ||
            (!vertices.empty() &&
             std::memcmp(vertices.data(), &Position(First(slot)), vertices.size() * sizeof(glm::vec3)) != 0))
            return false;
    }
    return true;
}

int OutlineEdgeCache::Slot(const Countries::IRegion* region) const
{
    auto it = _slots.find(region);
    return it == _slots.end() ? -1 : it->second;
}

// Slots are numbered in the order the regions first appear. Rings of 4 and 3 vertices give _first
// = {0, 4, 7}: slot 1 owns ids 4 to 6, and its edge 6 closes the ring back to vertex 4.
void OutlineEdgeCache::Build(const std::vector<const Countries::IRegion*>& regions, float threshold)
{
    _threshold = threshold;
    _slots.clear();
    _first.assign(1, 0);
    _slotOf.clear();
    _positions.clear();
    for (const Countries::IRegion* region : regions)
    {
        // A region listed again keeps its first slot and adds no vertices, so callers may pass
        // overlapping lists.
        if (!_slots.emplace(region, int(_slots.size())).second) continue;
        const auto& vertices = region->OutlineVertices();
        _positions.insert(_positions.end(), vertices.begin(), vertices.end());
        // _first gets this ring's end only on the next line, so its size less one is still the
        // current slot.
        _slotOf.insert(_slotOf.end(), vertices.size(), int(_first.size() - 1));
        _first.push_back(int(_positions.size()));
    }
    const int slots = int(_first.size() - 1);
    const int vertices = int(_positions.size());
    // Only rings with edges take part in the edges and the merge.
    auto hasEdges = [&](int vertex) { return Count(_slotOf[size_t(vertex)]) >= 2; };

    // Touching slots, the same test as between the regions of one country; a pair found from either
    // side touches both ways.
    {
        const float t = threshold * threshold;
        // The grid divides by its reach, so a zero threshold is raised to a tiny positive one. The
        // exact test below still uses the real threshold.
        PointGrid grid(std::max(threshold, 1e-6f));
        grid.Reserve(size_t(vertices));
        for (int v = 0; v < vertices; ++v)
            grid.Add(_positions[size_t(v)], v);
        std::vector<std::pair<int, int>> pairs;
        // Neighbouring vertices mostly meet the same region again: skip the pair just noted.
        std::pair<int, int> noted(-1, -1);
        for (int v = 0; v < vertices; ++v)
        {
            const int slot = _slotOf[size_t(v)];
            grid.Near(_positions[size_t(v)],
                      [&](int w)
                      {
                          const int other = _slotOf[size_t(w)];
                          if (other != slot && noted != std::pair(slot, other) &&
                              SquaredDistance(_positions[size_t(v)], _positions[size_t(w)]) < t)
                          {
                              noted = {slot, other};
                              pairs.emplace_back(slot, other);
                              pairs.emplace_back(other, slot);
                          }
                      });
        }
        // Sorting groups the pairs by slot so one pass can write the rows, and drops repeats. With
        // three slots, (0,2), (2,0), (0,2) become (0,2), (2,0) and the rows {2}, {}, {0}.
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        _touching.Clear();
        size_t p = 0;
        for (int slot = 0; slot < slots; ++slot)
        {
            for (; p < pairs.size() && pairs[p].first == slot; ++p)
                _touching.Ids.push_back(pairs[p].second);
            _touching.EndRow();
        }
    }

    // Equal edges: any edge equal to another has an end near the other's start.
    {
        PointGrid ends(std::max(threshold, 1e-6f));
        ends.Reserve(2 * size_t(vertices));
        for (int e = 0; e < vertices; ++e)
            if (hasEdges(e))
            {
                ends.Add(_positions[size_t(e)], e);
                ends.Add(_positions[size_t(EdgeEnd(e))], e);
            }
        _equalEdges.Clear();
        for (int e = 0; e < vertices; ++e)
        {
            if (hasEdges(e))
            {
                // Near reports an edge twice when both its ends lie by this start, so the ids
                // already in this row, from here on, are checked before adding.
                const size_t start = _equalEdges.Ids.size();
                const glm::vec3& a = _positions[size_t(e)];
                const glm::vec3& b = _positions[size_t(EdgeEnd(e))];
                ends.Near(a,
                          [&](int j)
                          {
                              auto& ids = _equalEdges.Ids;
                              if (std::find(ids.begin() + long(start), ids.end(), j) == ids.end() &&
                                  Line::SameEnds(_positions[size_t(j)], _positions[size_t(EdgeEnd(j))], a, b,
                                                 threshold))
                                  ids.push_back(j);
                          });
            }
            // Closed even for a vertex without edges: rows are looked up by id, and a missing one
            // would shift those after it.
            _equalEdges.EndRow();
        }
    }

    // Vertices the merge takes for one place.
    {
        PointGrid grid(std::sqrt(Line::CLOSEST_SQR));
        grid.Reserve(size_t(vertices));
        for (int v = 0; v < vertices; ++v)
            if (hasEdges(v)) grid.Add(_positions[size_t(v)], v);
        _samePlace.Clear();
        for (int v = 0; v < vertices; ++v)
        {
            if (hasEdges(v))
                grid.Near(_positions[size_t(v)],
                          [&](int w)
                          {
                              if (SquaredDistance(_positions[size_t(w)], _positions[size_t(v)]) <
                                  Line::CLOSEST_SQR)
                                  _samePlace.Ids.push_back(w);
                          });
            _samePlace.EndRow();
        }
    }
}
} // namespace Tavrin::Gameplay::Planet
