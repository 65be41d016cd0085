#pragma once
// What the country lines need of each region's outline whatever country owns it: the regions it touches,
// the edges that coincide with other edges, and the vertices the merge takes for one place. Found once for
// every region of the planet, so a rebuild after a battle looks these up instead of searching again; found
// anew when a region's vertices or the threshold are not what the cache was made from.
#include "engine/Math.h"
#include "world/model/Interfaces.h"

#include <cstddef>
#include <span>
#include <unordered_map>
#include <vector>

namespace Tavrin::Gameplay::Planet
{
class OutlineEdgeCache
{
public:
    // True when every region is held with the vertices it has now, found with this threshold.
    bool Holds(const Countries::RegionList& regions, float threshold) const;
    void Build(const std::vector<const Countries::IRegion*>& regions, float threshold);

    // A region's place in the cache, -1 when not held.
    int Slot(const Countries::IRegion* region) const;
    // Vertex k of a slot has the id First(slot) + k; so has the edge from it to the next one (the last
    // edge closes the ring). A ring of fewer than two vertices has no edges.
    int First(int slot) const { return _first[size_t(slot)]; }
    int Count(int slot) const { return _first[size_t(slot) + 1] - _first[size_t(slot)]; }
    const glm::vec3& Position(int vertex) const { return _positions[size_t(vertex)]; }
    // The edge ending at a vertex (the one starting there has the vertex's id).
    int EdgeInto(int vertex) const
    {
        const int slot = _slotOf[size_t(vertex)];
        return vertex > First(slot) ? vertex - 1 : First(slot) + Count(slot) - 1;
    }
    int EdgeEnd(int edge) const
    {
        const int slot = _slotOf[size_t(edge)];
        return edge + 1 < First(slot) + Count(slot) ? edge + 1 : First(slot);
    }

    // Other slots with a vertex closer than the threshold to one of this slot's.
    std::span<const int> Touching(int slot) const { return Row(_touching, size_t(slot)); }
    // Edges with both ends within the threshold of this edge's, in either direction; itself included.
    std::span<const int> EqualEdges(int edge) const { return Row(_equalEdges, size_t(edge)); }
    // Vertices the merge takes for the same place as this one (itself included).
    std::span<const int> SamePlace(int vertex) const { return Row(_samePlace, size_t(vertex)); }

    size_t VertexCount() const { return _positions.size(); }
    size_t SlotCount() const { return _slots.size(); }

private:
    // Lists of ids per row, all in one array.
    struct Rows
    {
        std::vector<int> Start{0};
        std::vector<int> Ids;
        void Clear()
        {
            Start.assign(1, 0);
            Ids.clear();
        }
        void EndRow() { Start.push_back(int(Ids.size())); }
    };
    static std::span<const int> Row(const Rows& rows, size_t row)
    {
        return {rows.Ids.data() + rows.Start[row], size_t(rows.Start[row + 1] - rows.Start[row])};
    }

    float _threshold = 0;
    std::unordered_map<const Countries::IRegion*, int> _slots;
    std::vector<int> _first{0};
    std::vector<int> _slotOf;
    std::vector<glm::vec3> _positions;
    Rows _touching;
    Rows _equalEdges;
    Rows _samePlace;
};
} // namespace Tavrin::Gameplay::Planet
