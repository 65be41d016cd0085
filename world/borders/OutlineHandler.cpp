/*
 * Draws a line around each region and around each connected piece of a country, and redraws a
 * country when its territory changes. For a country, GroupPieces gathers touching regions,
 * DropSharedEdges removes the borders between them, WalkRing chains the remaining edges and
 * CreateLine turns the chain into a scene object. These steps look up ids in _edges and share the
 * scratch tables _regionAt, _edgeAt and _listedAt, which each step must hand back filled with -1.
 * CreateOutlineFor makes sure the cache is current before any of them runs.
 */
#include "world/borders/OutlineHandler.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "world/model/CountryExceptor.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <unordered_map>

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(OutlineHandler, "Tavrin.Gameplay.Planet.OutlineHandler")

using engine::render::LineRenderer;
using engine::render::Material;

namespace
{
// Gives the caller a Material object of its own, copied from the loaded one, or a plain "Line"
// material when no path is set.
std::shared_ptr<Material> CopyLineMaterial(engine::Engine& engine, const std::string& path)
{
    if (path.empty()) return std::make_shared<Material>("Line");
    return std::make_shared<Material>(*engine.System<engine::render::RenderSystem>().LoadMaterial(path));
}

// A country's line keys are its key, "_" and a piece index; "FIN" must not take "UNDEFINED_0" with it.
bool IsLineOf(const std::string& lineKey, const std::string& countryKey)
{
    // The length test demands at least one character after the underscore; without it "FIN_" would
    // pass, since all_of is true for an empty range. "FIN_12" belongs to "FIN", "FIN_A_0" does
    // not.
    if (lineKey.size() <= countryKey.size() + 1 || lineKey.compare(0, countryKey.size(), countryKey) != 0 ||
        lineKey[countryKey.size()] != '_')
        return false;
    return std::all_of(lineKey.begin() + long(countryKey.size()) + 1, lineKey.end(),
                       [](unsigned char c) { return std::isdigit(c); });
}

// Reuses a child of that name or creates it, and in both cases resets its local transform to
// identity.
engine::Transform& ChildTransform(engine::Engine& engine, engine::GameObject& parent, const std::string& name)
{
    engine::GameObject* child = parent.FindChild(name);
    if (!child) child = engine.CreateObject(name, &parent);
    child->Transform().SetLocalPosition(glm::vec3(0.0f));
    child->Transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    child->Transform().SetLocalScale(glm::vec3(1.0f));
    return child->Transform();
}
// The merge walk's result over one piece's edges, by vertex id.
struct Walk
{
    // The distinct points, in edge order, and each one's neighbours: the far ends of the edges touching it.
    std::vector<int> Points;
    // The neighbours of point i are Neighbours[NeighbourStart[i]] up to, but not including,
    // Neighbours[NeighbourStart[i + 1]]. The leading 0 lets the first row be read like the others.
    std::vector<int> NeighbourStart{0};
    std::vector<int> Neighbours;
    // The points walked, from the start; none when no edge was walked.
    std::vector<int> Ring;
};

// Turns a piece's unordered edges (pairs of vertex ids) into one chain. `at(v)` is a vertex's position;
// `samePlace(v, visit)` visits at least every vertex the merge takes for v's place, and `edgesAt(v, visit)`
// at least every edge (by index) with an end there. `listedAt` maps a vertex to its place among the
// points: all -1 before and after.
template <class At, class SamePlace, class EdgesAt>
Walk MergeWalk(const std::vector<std::pair<int, int>>& edges, At&& at, SamePlace&& samePlace,
               EdgesAt&& edgesAt, std::vector<int>& listedAt, float lengthThreshold)
{
    constexpr float CLOSE = Line::CLOSEST_SQR;
    Walk walk;
    // 1. Distinct points, in edge order.
    auto addUnique = [&](int v)
    {
        bool near = false;
        // samePlace may visit too many vertices, so the distance is tested again here. Only
        // vertices already listed count, which makes the first vertex met at a place stand for
        // that place.
        samePlace(v, [&](int w)
                  { near = near || (listedAt[size_t(w)] >= 0 && SquaredDistance(at(w), at(v)) < CLOSE); });
        if (near) return;
        listedAt[size_t(v)] = int(walk.Points.size());
        walk.Points.push_back(v);
    };
    for (auto& [a, b] : edges)
    {
        addUnique(a);
        addUnique(b);
    }
    // 2. Neighbours: the far ends of the edges touching each point, in edge order.
    std::vector<int> touching;
    for (int p : walk.Points)
    {
        touching.clear();
        edgesAt(p,
                [&](int i)
                {
                    const auto& [a, b] = edges[size_t(i)];
                    if (SquaredDistance(at(p), at(a)) < CLOSE || SquaredDistance(at(p), at(b)) < CLOSE)
                        touching.push_back(i);
                });
        // An edge can be visited once for each of its ends or for several vertices at the place.
        // Sorting by index removes the repeats and restores edge order, which decides the
        // neighbour the walk tries first.
        std::sort(touching.begin(), touching.end());
        touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
        for (int i : touching)
        {
            const auto& [a, b] = edges[size_t(i)];
            // The end lying at p itself is left out by distance, not by id, because the edge may
            // reach this place through another vertex. An edge with both ends here adds no
            // neighbour.
            if (SquaredDistance(at(a), at(p)) > CLOSE) walk.Neighbours.push_back(a);
            if (SquaredDistance(at(b), at(p)) > CLOSE) walk.Neighbours.push_back(b);
        }
        walk.NeighbourStart.push_back(int(walk.Neighbours.size()));
    }
    // 3. Walk from the middle of the list through neighbours, jumping short gaps.
    const size_t count = walk.Points.size();
    std::vector<char> listed(count, 1);
    size_t remaining = count;
    size_t last = count;
    // Points are never listed again, so `last` only moves down and all the searches together pass
    // over the list once. It needs at least one listed point, which the loop's remaining > 0
    // ensures.
    auto lastListed = [&]()
    {
        while (last > 0 && !listed[last - 1])
            --last;
        return last - 1;
    };
    size_t current = count / 2;
    listed[current] = 0;
    --remaining;
    walk.Ring.push_back(walk.Points[current]);
    while (remaining > 0)
    {
        int next = -1;
        // The first neighbour whose place still has a listed point wins, and later neighbours are
        // not tried.
        for (int k = walk.NeighbourStart[current]; k < walk.NeighbourStart[current + 1] && next < 0; ++k)
        {
            const int n = walk.Neighbours[size_t(k)];
            // A neighbour is an edge end and may not be the vertex that stands for its place, so
            // it is translated through samePlace. Among several matches the lowest index wins,
            // which keeps the result independent of the visiting order.
            samePlace(n,
                      [&](int w)
                      {
                          const int i = listedAt[size_t(w)];
                          if (i >= 0 && listed[size_t(i)] && (next < 0 || i < next) &&
                              SquaredDistance(at(w), at(n)) < CLOSE)
                              next = i;
                      });
        }
        // At a dead end the walk goes on from the last point still listed, if that is near enough.
        // The threshold is compared with a squared distance: 0.04 allows a gap of about 0.2.
        // Beyond it the walk stops and the points left are not in the ring.
        if (next < 0)
        {
            const size_t tail = lastListed();
            if (SquaredDistance(at(walk.Points[tail]), at(walk.Points[current])) > lengthThreshold) break;
            next = int(tail);
        }
        listed[size_t(next)] = 0;
        --remaining;
        current = size_t(next);
        walk.Ring.push_back(walk.Points[current]);
    }
    // Only entries set by this walk are cleared, so the cost follows the piece and not the size of
    // the whole table.
    for (int p : walk.Points)
        listedAt[size_t(p)] = -1;
    if (walk.Ring.size() < 2) walk.Ring.clear();
    return walk;
}
} // namespace

void OutlineHandler::BindFields(engine::FieldReader& r)
{
    r.Field("_regionOutlineMaterial", _regionOutlineMaterial);
    r.Field("_countryOutlineMaterial", _countryOutlineMaterial);
    r.Field("_cornerVertices", _cornerVertices);
    r.Field("_regionOutlineOpdacity", _regionOutlineOpdacity);
    r.Field("_countryDistanceThreshold", _countryDistanceThreshold);
    r.Field("_lengthThreshold", _lengthThreshold);
}

// Order matters: CreateLine reads _planet, and sorted lines also need _rotator and _outlineParent,
// so all three are set before the first line is made. The region lines come first, then the
// country lines.
void OutlineHandler::Init(PlanetSystem* planet)
{
    _planet = planet;
    engine::Engine& engine = planet->GetEngine();
    _regionMaterial = CopyLineMaterial(engine, _regionOutlineMaterial);
    _countryMaterial = CopyLineMaterial(engine, _countryOutlineMaterial);
    _rotator = &ChildTransform(engine, planet->Owner(), "OutlineRotator");
    _regionOutlines.clear();
    _countryOutlines.clear();
    // The subscription is made only if the planet has the component. It captures `this`, so this
    // object must stay alive for as long as the event can fire.
    if (planet->TryGetEntityComponent(_countryHandler))
        _countryHandler->OnRegionTerritoryChanged.Subscribe(
            [this](Countries::ICountry* c, Countries::IRegion* r) { RegionTerritoryChanged(c, r); });
    engine::GameObject* outlines = planet->Owner().FindChild("Outlines");
    // An "Outlines" child that is already there keeps its transform; only a newly created one
    // starts at identity.
    _outlineParent = outlines ? &outlines->Transform() : &ChildTransform(engine, planet->Owner(), "Outlines");

    for (auto& country : planet->Countries)
    {
        if (Countries::CountryExceptor::IsVoidlistedByName(country->Key())) continue;
        for (auto& region : country->Regions())
        {
            // Region keys index one map across all countries, so a second region with the same key
            // would have its line dropped by emplace. It throws instead.
            if (_regionOutlines.count(region->Key()))
                throw std::runtime_error("Region " + region->Key() + " is listed twice");
            // Region lines are black on layer 0, below the country lines on layer 1. They are not
            // sorted, so the middle passed here has no effect.
            auto* line = CreateLine(_regionMaterial, *_outlineParent, region->OutlineVertices(),
                                    engine::Color(0, 0, 0, 1), region->Key(), _regionOutlineOpdacity, 1, 0,
                                    region->MiddlePosition(), false);
            _regionOutlines.emplace(region->Key(), engine::Ref<LineRenderer>(line));
        }
    }
    GenerateCountryOutlines(planet);
}

// Runs at the end of Init, where the map of country lines has just been emptied, so there are no
// previous lines to remove.
void OutlineHandler::GenerateCountryOutlines(PlanetSystem* planet)
{
    for (auto& country : planet->Countries)
        if (!Countries::CountryExceptor::IsVoidlistedByName(country->Key()))
            CreateOutlineFor(country.get(), false);
}

// The whole country is rebuilt, as one region can join or split its pieces. Without a country
// nothing happens.
void OutlineHandler::RegionTerritoryChanged(Countries::ICountry* country, Countries::IRegion*)
{
    if (country) CreateOutlineFor(country, true);
}

// True as soon as one point of the outline lies closer than the country threshold to one of the
// vertices. The grid may offer points slightly further away, so the distance is tested again. An
// outline without lines matches nothing.
bool OutlineHandler::HasMatches(const CountryOutline& countryOutline,
                                const std::vector<glm::vec3>& vertices) const
{
    const float t = _countryDistanceThreshold * _countryDistanceThreshold;
    PointGrid grid(std::max(_countryDistanceThreshold, 1e-6f));
    grid.Reserve(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        grid.Add(vertices[i], int(i));
    for (auto& p : Line::GetPoints(countryOutline.Lines))
    {
        bool found = false;
        grid.Near(p, [&](int i) { found = found || SquaredDistance(p, vertices[size_t(i)]) < t; });
        if (found) return true;
    }
    return false;
}

// Returns the slots of each connected piece. If region 0 touches 2 and 2 touches 3, the order is
// 0, 2, 3 in piece 0, then region 1 starts piece 1. Each region of the country must already have a
// slot in _edges. `centre` receives the sum of the middles over all pieces and `used` their
// number; the caller divides.
std::vector<std::vector<int>> OutlineHandler::GroupPieces(const Countries::ICountry& country,
                                                          glm::vec3& centre, int& used)
{
    const auto& regions = country.Regions();
    const size_t n = regions.size();
    std::vector<int> slots(n);
    for (size_t r = 0; r < n; ++r)
    {
        slots[r] = _edges.Slot(regions[r].get());
        // Maps a cache slot back to this country's region. Slots of other countries stay at -1, so
        // touching a foreign region joins nothing.
        _regionAt[size_t(slots[r])] = int(r);
    }
    // The last region (in order) touching any piece joins the last piece it touches; with none touching,
    // the first region left starts a piece. A region notes the last piece it touches as its neighbours join.
    std::vector<int> touched(n, -1);
    std::vector<char> done(n, 0);
    std::vector<std::vector<int>> pieces;
    for (size_t left = n; left > 0; --left)
    {
        size_t index = n;
        int piece = -1;
        // Scanning downwards, `index` is overwritten by each region left, so if none of them
        // touches a piece it ends at the lowest one.
        for (size_t r = n; r-- > 0;)
        {
            if (done[r]) continue;
            index = r;
            if (touched[r] >= 0)
            {
                piece = touched[r];
                break;
            }
        }
        // Marked before the size check below, so a region without a line still uses up its turn.
        // As it is skipped before its neighbours are noted, it cannot link two other regions.
        done[index] = 1;
        const int slot = slots[index];
        // A ring needs two vertices to make a line.
        if (_edges.Count(slot) < 2) continue;
        if (piece < 0)
        {
            piece = int(pieces.size());
            pieces.emplace_back();
        }
        pieces[size_t(piece)].push_back(slot);
        centre += regions[index]->MiddlePosition();
        ++used;
        for (int other : _edges.Touching(slot))
        {
            const int r = _regionAt[size_t(other)];
            if (r >= 0 && !done[size_t(r)]) touched[size_t(r)] = std::max(touched[size_t(r)], piece);
        }
    }
    for (int slot : slots)
        _regionAt[size_t(slot)] = -1;
    return pieces;
}

// Removes borders inside a piece. An edge on the outside matches only itself and stays; a border
// between two regions matches itself and its twin, and both go. Three or more matches do not count
// as a pair. An edge equal to one of another country's stays, because only edges of these slots
// are counted.
std::vector<int> OutlineHandler::DropSharedEdges(const std::vector<int>& slots)
{
    std::vector<int> edges;
    for (int slot : slots)
        for (int e = _edges.First(slot); e < _edges.First(slot) + _edges.Count(slot); ++e)
            edges.push_back(e);
    // Maps an edge id to its position in `edges`, with -1 for edges outside this piece. The loop
    // below relies on the table being complete before it starts.
    for (size_t i = 0; i < edges.size(); ++i)
        _edgeAt[size_t(edges[i])] = int(i);
    std::vector<char> remove(edges.size(), 0);
    for (size_t i = 0; i < edges.size(); ++i)
    {
        // These are positions in `edges`, not edge ids. The value 3 for `found` only means more
        // than two, so the search can stop there.
        int twins[2] = {-1, -1};
        int found = 0;
        for (int j : _edges.EqualEdges(edges[i]))
        {
            const int at = _edgeAt[size_t(j)];
            if (at < 0) continue;
            if (found == 2)
            {
                found = 3;
                break;
            }
            twins[found++] = at;
        }
        // Exactly this edge and its twin from the neighbouring region.
        if (found == 2) remove[size_t(twins[0])] = remove[size_t(twins[1])] = 1;
    }
    std::vector<int> kept;
    kept.reserve(edges.size());
    for (size_t i = 0; i < edges.size(); ++i)
    {
        // WalkRing fills the same table with positions in the shorter list, so the old positions
        // must be gone by then.
        _edgeAt[size_t(edges[i])] = -1;
        if (!remove[i]) kept.push_back(edges[i]);
    }
    return kept;
}

// Chains a piece's edges and returns the positions in walking order. An edge has the id of the
// vertex it starts from, so its two ends are the id itself and EdgeEnd of it.
std::vector<glm::vec3> OutlineHandler::WalkRing(const std::vector<int>& edges)
{
    std::vector<std::pair<int, int>> ends;
    ends.reserve(edges.size());
    for (size_t i = 0; i < edges.size(); ++i)
    {
        ends.emplace_back(edges[i], _edges.EdgeEnd(edges[i]));
        _edgeAt[size_t(edges[i])] = int(i);
    }
    const OutlineEdgeCache& cache = _edges;
    const std::vector<int>& edgeAt = _edgeAt;
    const Walk walk = MergeWalk(
        ends, [&](int v) -> const glm::vec3& { return cache.Position(v); },
        [&](int v, auto&& visit)
        {
            for (int w : cache.SamePlace(v))
                visit(w);
        },
        [&](int v, auto&& visit)
        {
            // At each vertex of the place, edge w starts and EdgeInto(w) ends. Looking up both in
            // _edgeAt finds the piece's edges without a search; dropped and foreign edges read -1.
            for (int w : cache.SamePlace(v))
            {
                if (edgeAt[size_t(w)] >= 0) visit(edgeAt[size_t(w)]);
                if (edgeAt[size_t(cache.EdgeInto(w))] >= 0) visit(edgeAt[size_t(cache.EdgeInto(w))]);
            }
        },
        _listedAt, _lengthThreshold);
    // Done only after the walk, whose lambdas read this table. MergeWalk resets _listedAt itself.
    for (int e : edges)
        _edgeAt[size_t(e)] = -1;
    std::vector<glm::vec3> ring;
    ring.reserve(walk.Ring.size());
    for (int v : walk.Ring)
        ring.push_back(cache.Position(v));
    return ring;
}

// Rebuilds the cache and sizes the scratch tables to match it. The same region may come from the
// planet, from its country and from the argument; Build keeps the first.
void OutlineHandler::CacheEdges(const Countries::ICountry& country)
{
    // Every region the planet holds, so later rebuilds of any country find theirs.
    std::vector<const Countries::IRegion*> regions;
    if (_planet)
    {
        for (auto& region : _planet->Regions)
            regions.push_back(region.get());
        for (auto& c : _planet->Countries)
            for (auto& region : c->Regions())
                regions.push_back(region.get());
    }
    for (auto& region : country.Regions())
        regions.push_back(region.get());
    _edges.Build(regions, _countryDistanceThreshold);
    // _regionAt is indexed by slot, the other two by vertex or edge id. The sizes are known only
    // after Build.
    _regionAt.assign(_edges.SlotCount(), -1);
    _edgeAt.assign(_edges.VertexCount(), -1);
    _listedAt.assign(_edges.VertexCount(), -1);
    _scratchClean = true;
}

// Rebuilds all lines of one country. With removePrevious its old objects are destroyed first,
// including those of pieces that no longer exist and whose keys would not be written again.
void OutlineHandler::CreateOutlineFor(Countries::ICountry* country, bool removePrevious)
{
    if (removePrevious)
    {
        for (auto it = _countryOutlines.begin(); it != _countryOutlines.end();)
        {
            if (!IsLineOf(it->first, country->Key()))
            {
                ++it;
                continue;
            }
            // The reference can be empty if the object is already gone; the map entry is erased
            // either way.
            if (LineRenderer* line = it->second.Get()) _planet->GetEngine().Destroy(&line->Owner());
            it = _countryOutlines.erase(it);
        }
    }

    // The flag stays false while the steps below use the tables. If one of them throws, the next
    // call finds it false and builds everything again instead of reading leftover entries.
    if (!_scratchClean || !_edges.Holds(country->Regions(), _countryDistanceThreshold)) CacheEdges(*country);
    _scratchClean = false;
    glm::vec3 centre(0.0f);
    int used = 0;
    std::vector<std::vector<glm::vec3>> rings;
    for (const auto& slots : GroupPieces(*country, centre, used))
        rings.push_back(WalkRing(DropSharedEdges(slots)));
    _scratchClean = true;
    // GroupPieces runs once, before the first ring is walked, so the sum is complete. The same
    // middle serves all pieces, and the check avoids dividing by zero when no region was used.
    const glm::vec3 middle = used > 0 ? centre / float(used) : centre;
    for (size_t i = 0; i < rings.size(); ++i)
    {
        // The key keeps the piece's index, so numbers can be missing: if piece 1 has no ring, the
        // keys end in _0 and _2.
        if (rings[i].empty()) continue;
        const std::string key = country->Key() + "_" + std::to_string(i);
        auto* line = CreateLine(_countryMaterial, *_outlineParent, std::move(rings[i]), country->Color(), key,
                                1, 1, 1, middle, true);
        _countryOutlines[key] = engine::Ref<LineRenderer>(line);
    }
}

// Applies the same walk to outlines made of Line and Point objects. Each piece's lines are
// replaced by an open chain over its existing points, so a ring of n points gives n - 1 lines. No
// points are created or freed.
void OutlineHandler::MergePairs(std::vector<CountryOutline>& outlines)
{
    const float merge = std::sqrt(Line::CLOSEST_SQR);
    for (auto& piece : outlines)
    {
        if (piece.Lines.empty()) continue;
        // The lines' points by id, in the order they first appear.
        std::vector<Point*> points;
        // Ids follow the pointer, not the position. Two Point objects at one place get two ids,
        // and the walk then merges them by distance.
        std::unordered_map<const Point*, int> ids;
        std::vector<std::pair<int, int>> ends;
        auto id = [&](Point* p)
        {
            auto [it, added] = ids.emplace(p, int(points.size()));
            if (added) points.push_back(p);
            return it->second;
        };
        for (auto& l : piece.Lines)
        {
            const int a = id(l.A);
            ends.emplace_back(a, id(l.B));
        }
        // Both grids may return ids a little beyond the merge distance; MergeWalk tests the
        // distance itself.
        PointGrid pointGrid(merge);
        pointGrid.Reserve(points.size());
        for (size_t i = 0; i < points.size(); ++i)
            pointGrid.Add(points[i]->Position, int(i));
        // Holds line indices, each entered at both ends, so a query at a point gives the lines
        // that touch it.
        PointGrid lineGrid(merge);
        lineGrid.Reserve(2 * ends.size());
        for (size_t i = 0; i < ends.size(); ++i)
        {
            lineGrid.Add(points[size_t(ends[i].first)]->Position, int(i));
            lineGrid.Add(points[size_t(ends[i].second)]->Position, int(i));
        }
        std::vector<int> listedAt(points.size(), -1);
        const Walk walk = MergeWalk(
            ends, [&](int v) -> const glm::vec3& { return points[size_t(v)]->Position; },
            [&](int v, auto&& visit) { pointGrid.Near(points[size_t(v)]->Position, visit); },
            [&](int v, auto&& visit) { lineGrid.Near(points[size_t(v)]->Position, visit); }, listedAt,
            _lengthThreshold);
        for (size_t i = 0; i < walk.Points.size(); ++i)
        {
            // Only the points that stand for a place get new Neighbours; a duplicate at the same
            // place keeps what it had.
            auto& neighbours = points[size_t(walk.Points[i])]->Neighbours;
            neighbours.clear();
            for (int k = walk.NeighbourStart[i]; k < walk.NeighbourStart[i + 1]; ++k)
                neighbours.push_back(points[size_t(walk.Neighbours[size_t(k)])]);
        }
        std::vector<Line> chain;
        // Starting at 1 means an empty ring gives an empty chain, and the piece ends up without
        // lines.
        for (size_t i = 1; i < walk.Ring.size(); ++i)
            chain.emplace_back(points[size_t(walk.Ring[i - 1])], points[size_t(walk.Ring[i])]);
        piece.Lines = std::move(chain);
    }
}

// Creates an object named `key` under `parent` and gives it a closed line. The vertices are in the
// parent's local space and taken by value, because they may be reversed here and are then moved
// into the renderer.
LineRenderer* OutlineHandler::CreateLine(const std::shared_ptr<Material>& material, engine::Transform& parent,
                                         std::vector<glm::vec3> vertices, const engine::Color& color,
                                         const std::string& key, float opacity, float width, int layer,
                                         const glm::vec3& middle, bool sort)
{
    engine::Engine& engine = _planet->GetEngine();
    if (sort && !vertices.empty())
    {
        // Run counter-clockwise seen from above the country: sample the ring in the tangent plane there.
        _rotator->SetLocalPosition(middle);
        // Turns the rotator's forward axis from the country's middle towards the origin, so local
        // x and y span the tangent plane and z can be dropped below.
        _rotator->SetRotation(engine::LookRotation(-_rotator->Position(), {0, 1, 0}));
        // Starting in the first half leaves enough vertices after it: a ring of 200 gives a full
        // sample of 60, one of 40 gives at least 20. Rings of one vertex have no half and start at
        // 0.
        const int half = int(vertices.size() / 2);
        const int s = half > 0 ? engine.GetRandom().Range(0, half) : 0;
        std::vector<glm::vec3> sample;
        for (size_t i = size_t(s); i < vertices.size() && sample.size() < 60; ++i)
        {
            // The vertex goes from the parent's space to world space and then into the rotator's,
            // where the middle is the origin.
            const glm::vec3 local = _rotator->InverseTransformPoint(parent.TransformPoint(vertices[i]));
            sample.emplace_back(local.x, local.y, 0.0f);
        }
        // The orientation is judged on the sampled run, closed from its last vertex to its first,
        // and then applied to the whole ring.
        if (GeneratorUtils::IsClockwise(sample)) std::reverse(vertices.begin(), vertices.end());
    }
    engine::GameObject* object = engine.CreateObject(key, &parent.Object());
    object->Transform().SetLocalScale(glm::vec3(1.0f));
    object->Transform().SetLocalPosition(glm::vec3(0.0f));
    object->Transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    auto* line = object->AddComponent<LineRenderer>();
    line->SetPositions(std::move(vertices));
    line->SetNumCornerVertices(_cornerVertices);
    // The object has an identity transform under the parent, so the vertices can be used as they
    // are, and the line follows when the parent moves.
    line->UseWorldSpace = false;
    line->WidthMultiplier = width;
    // Opacity scales the colour channels as well as alpha: (1, 0.5, 0, 1) at 0.5 becomes (0.5,
    // 0.25, 0, 0.5). For the black region lines only alpha changes.
    const engine::Color c(color.r * opacity, color.g * opacity, color.b * opacity, color.a * opacity);
    line->SetColors(c, c);
    // The rings do not repeat their first vertex at the end, so the loop draws the closing
    // segment.
    line->SetLoop(true);
    line->SortingOrder = layer;
    line->Materials = {material};
    return line;
}
} // namespace Tavrin::Gameplay::Planet
