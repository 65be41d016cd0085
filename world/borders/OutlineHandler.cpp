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

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(OutlineHandler, "Tavrin.Gameplay.Planet.OutlineHandler")

using engine::render::LineRenderer;
using engine::render::Material;

namespace
{
float Sqr(const glm::vec3& a, const glm::vec3& b)
{
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}

std::shared_ptr<Material> CopyLineMaterial(engine::Engine& engine, const std::string& path)
{
    if (path.empty()) return std::make_shared<Material>("Line");
    return std::make_shared<Material>(*engine.System<engine::render::RenderSystem>().LoadMaterial(path));
}

// A country's line keys are its key, "_" and a piece index; "FIN" must not take "UNDEFINED_0" with it.
bool IsLineOf(const std::string& lineKey, const std::string& countryKey)
{
    if (lineKey.size() <= countryKey.size() + 1 || lineKey.compare(0, countryKey.size(), countryKey) != 0 ||
        lineKey[countryKey.size()] != '_')
        return false;
    return std::all_of(lineKey.begin() + long(countryKey.size()) + 1, lineKey.end(),
                       [](unsigned char c) { return std::isdigit(c); });
}

engine::Transform& ChildTransform(engine::Engine& engine, engine::GameObject& parent, const std::string& name)
{
    engine::GameObject* child = parent.FindChild(name);
    if (!child) child = engine.CreateObject(name, &parent);
    child->Transform().SetLocalPosition(glm::vec3(0.0f));
    child->Transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    child->Transform().SetLocalScale(glm::vec3(1.0f));
    return child->Transform();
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

void OutlineHandler::Init(PlanetSystem* planet)
{
    _planet = planet;
    engine::Engine& engine = planet->GetEngine();
    _regionMaterial = CopyLineMaterial(engine, _regionOutlineMaterial);
    _countryMaterial = CopyLineMaterial(engine, _countryOutlineMaterial);
    _rotator = &ChildTransform(engine, planet->Owner(), "OutlineRotator");
    _regionOutlines.clear();
    _countryOutlines.clear();
    if (planet->TryGetEntityComponent(_countryHandler))
        _countryHandler->OnRegionTerritoryChanged.Subscribe(
            [this](Countries::ICountry* c, Countries::IRegion* r) { RegionTerritoryChanged(c, r); });
    engine::GameObject* outlines = planet->Owner().FindChild("Outlines");
    _outlineParent = outlines ? &outlines->Transform() : &ChildTransform(engine, planet->Owner(), "Outlines");

    for (auto& country : planet->Countries)
    {
        if (Countries::CountryExceptor::IsVoidlistedByName(country->Key())) continue;
        for (auto& region : country->Regions())
        {
            if (_regionOutlines.count(region->Key()))
                throw std::runtime_error("Region " + region->Key() + " is listed twice");
            auto* line = CreateLine(_regionMaterial, *_outlineParent, region->OutlineVertices(),
                                    engine::Color(0, 0, 0, 1), region->Key(), _regionOutlineOpdacity, 1, 0,
                                    region->MiddlePosition(), false);
            _regionOutlines.emplace(region->Key(), engine::Ref<LineRenderer>(line));
        }
    }
    GenerateCountryOutlines(planet);
}

void OutlineHandler::GenerateCountryOutlines(PlanetSystem* planet)
{
    for (auto& country : planet->Countries)
        if (!Countries::CountryExceptor::IsVoidlistedByName(country->Key()))
            CreateOutlineFor(country.get(), false);
}

void OutlineHandler::RegionTerritoryChanged(Countries::ICountry* country, Countries::IRegion*)
{
    if (country) CreateOutlineFor(country, true);
}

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
        grid.Near(p, [&](int i) { found = found || Sqr(p, vertices[size_t(i)]) < t; });
        if (found) return true;
    }
    return false;
}

std::vector<OutlineHandler::CountryOutline> OutlineHandler::GroupPieces(const Countries::ICountry& country,
                                                                        glm::vec3& centre, int& used)
{
    // A piece's points are every vertex of the regions added to it, so a region touches a piece exactly
    // when it touches one of the piece's regions: the region pairs are compared once, through one grid.
    std::vector<Countries::IRegion*> copy;
    for (auto& r : country.Regions())
        copy.push_back(r.get());
    const size_t n = copy.size();
    const float t = _countryDistanceThreshold * _countryDistanceThreshold;
    std::vector<char> adjacent(n * n, 0);
    {
        size_t total = 0;
        for (auto* r : copy)
            total += r->OutlineVertices().size();
        PointGrid grid(std::max(_countryDistanceThreshold, 1e-6f));
        grid.Reserve(total);
        std::vector<std::pair<const glm::vec3*, size_t>> points;
        points.reserve(total);
        for (size_t r = 0; r < n; ++r)
            for (auto& v : copy[r]->OutlineVertices())
            {
                grid.Add(v, int(points.size()));
                points.emplace_back(&v, r);
            }
        for (auto& [v, r] : points)
            grid.Near(*v,
                      [&, v = v, r = r](int i)
                      {
                          const auto& [w, other] = points[size_t(i)];
                          if (other != r && Sqr(*v, *w) < t)
                              adjacent[r * n + other] = adjacent[other * n + r] = 1;
                      });
    }

    std::vector<CountryOutline> pieces;
    std::vector<std::vector<size_t>> members; // region indices of each piece
    auto touches = [&](size_t piece, size_t region)
    {
        for (size_t m : members[piece])
            if (adjacent[region * n + m]) return true;
        return false;
    };

    std::vector<char> done(n, 0);
    for (size_t left = n; left > 0; --left)
    {
        // The last region (in order) touching any piece wins, with the last piece it touches; with none
        // touching, the first region left starts a piece.
        size_t index = n;
        int piece = -1;
        for (size_t r = n; r-- > 0 && piece < 0;)
        {
            if (done[r]) continue;
            index = r;
            for (size_t p = pieces.size(); p-- > 0;)
                if (touches(p, r))
                {
                    piece = int(p);
                    break;
                }
        }
        done[index] = 1;
        Countries::IRegion* region = copy[index];
        const auto& vertices = region->OutlineVertices();
        // A ring needs two vertices to make a line.
        if (vertices.size() >= 2)
        {
            std::vector<Line> lines = Line::GetLines(vertices, _points);
            lines.emplace_back(lines.back().B, lines.front().A);
            if (piece < 0)
            {
                pieces.push_back({country.Color(), country.Key(), {}, {}});
                members.emplace_back();
                piece = int(pieces.size() - 1);
            }
            auto& target = pieces[size_t(piece)];
            target.Lines.insert(target.Lines.end(), lines.begin(), lines.end());
            members[size_t(piece)].push_back(index);
            centre += region->MiddlePosition();
            ++used;
        }
    }
    return pieces;
}

void OutlineHandler::DropSharedEdges(CountryOutline& piece) const
{
    const auto& lines = piece.Lines;
    PointGrid ends(std::max(_countryDistanceThreshold, 1e-6f));
    ends.Reserve(2 * lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        ends.Add(lines[i].A->Position, int(i));
        ends.Add(lines[i].B->Position, int(i));
    }
    std::vector<bool> remove(lines.size(), false);
    std::vector<int> equal;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        equal.clear();
        // Any line equal to this one has an end near its A.
        ends.Near(lines[i].A->Position,
                  [&](int j)
                  {
                      if (std::find(equal.begin(), equal.end(), j) == equal.end() &&
                          lines[size_t(j)].EqualsTo(lines[i], _countryDistanceThreshold))
                          equal.push_back(j);
                  });
        // Exactly this line and its twin from the neighbouring region.
        if (equal.size() == 2)
            for (int j : equal)
                remove[size_t(j)] = true;
    }
    std::vector<Line> kept;
    for (size_t i = 0; i < lines.size(); ++i)
        if (remove[i])
            piece.ToRemove.push_back(lines[i]);
        else
            kept.push_back(lines[i]);
    piece.Lines = std::move(kept);
}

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
            if (LineRenderer* line = it->second.Get()) _planet->GetEngine().Destroy(&line->Owner());
            it = _countryOutlines.erase(it);
        }
    }

    _points.clear();
    glm::vec3 centre(0.0f);
    int used = 0;
    std::vector<CountryOutline> pieces = GroupPieces(*country, centre, used);
    for (auto& piece : pieces)
        DropSharedEdges(piece);
    MergePairs(pieces);
    const glm::vec3 middle = used > 0 ? centre / float(used) : centre;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        if (pieces[i].Lines.empty()) continue;
        const std::string key = pieces[i].Key + "_" + std::to_string(i);
        auto* line = CreateLine(_countryMaterial, *_outlineParent, Line::GetPoints(pieces[i].Lines),
                                pieces[i].Color, key, 1, 1, 1, middle, true);
        _countryOutlines[key] = engine::Ref<LineRenderer>(line);
    }
    _points.clear();
}

void OutlineHandler::MergePairs(std::vector<CountryOutline>& outlines)
{
    const float merge = std::sqrt(Line::CLOSEST_SQR);
    for (auto& piece : outlines)
    {
        if (piece.Lines.empty()) continue;
        const auto& lines = piece.Lines;
        // 1. Unique points, in line order.
        std::vector<Point*> points;
        PointGrid pointGrid(merge);
        pointGrid.Reserve(2 * lines.size());
        auto addUnique = [&](Point* p)
        {
            bool near = false;
            pointGrid.Near(
                p->Position, [&](int i)
                { near = near || Sqr(points[size_t(i)]->Position, p->Position) < Line::CLOSEST_SQR; });
            if (near) return;
            pointGrid.Add(p->Position, int(points.size()));
            points.push_back(p);
        };
        for (auto& l : lines)
        {
            addUnique(l.A);
            addUnique(l.B);
        }
        // 2. Neighbours: the far ends of the lines touching each point, in line order.
        PointGrid lineGrid(merge);
        lineGrid.Reserve(2 * lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
        {
            lineGrid.Add(lines[i].A->Position, int(i));
            lineGrid.Add(lines[i].B->Position, int(i));
        }
        std::vector<int> touching;
        for (Point* p : points)
        {
            touching.clear();
            lineGrid.Near(p->Position,
                          [&](int i)
                          {
                              if (lines[size_t(i)].IsPointClosest(*p)) touching.push_back(i);
                          });
            std::sort(touching.begin(), touching.end());
            touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
            p->Neighbours.clear();
            for (int i : touching)
            {
                const Line& l = lines[size_t(i)];
                if (Sqr(l.A->Position, p->Position) > Line::CLOSEST_SQR) p->Neighbours.push_back(l.A);
                if (Sqr(l.B->Position, p->Position) > Line::CLOSEST_SQR) p->Neighbours.push_back(l.B);
            }
        }
        // 3. Walk from the middle of the list through neighbours, jumping short gaps.
        std::vector<bool> listed(points.size(), true);
        size_t remaining = points.size();
        size_t last = points.size();
        auto lastListed = [&]()
        {
            while (last > 0 && !listed[last - 1])
                --last;
            return last - 1;
        };
        const size_t startIndex = points.size() / 2;
        listed[startIndex] = false;
        --remaining;
        Point* current = points[startIndex];
        std::vector<Line> chain;
        while (remaining > 0)
        {
            int next = -1;
            for (Point* n : current->Neighbours)
            {
                int first = -1;
                pointGrid.Near(n->Position,
                               [&](int i)
                               {
                                   if (listed[size_t(i)] && (first < 0 || i < first) &&
                                       Sqr(points[size_t(i)]->Position, n->Position) < Line::CLOSEST_SQR)
                                       first = i;
                               });
                if (first >= 0)
                {
                    next = first;
                    break;
                }
            }
            if (next < 0)
            {
                const size_t tail = lastListed();
                if (Sqr(points[tail]->Position, current->Position) > _lengthThreshold) break;
                next = int(tail);
            }
            chain.emplace_back(current, points[size_t(next)]);
            listed[size_t(next)] = false;
            --remaining;
            current = points[size_t(next)];
        }
        piece.Lines = std::move(chain);
    }
}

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
        _rotator->SetRotation(engine::LookRotation(-_rotator->Position(), {0, 1, 0}));
        const int half = int(vertices.size() / 2);
        const int s = half > 0 ? engine.GetRandom().Range(0, half) : 0;
        std::vector<glm::vec3> sample;
        for (size_t i = size_t(s); i < vertices.size() && sample.size() < 60; ++i)
        {
            const glm::vec3 local = _rotator->InverseTransformPoint(parent.TransformPoint(vertices[i]));
            sample.emplace_back(local.x, local.y, 0.0f);
        }
        if (GeneratorUtils::IsClockwise(sample)) std::reverse(vertices.begin(), vertices.end());
    }
    engine::GameObject* object = engine.CreateObject(key, &parent.Object());
    object->Transform().SetLocalScale(glm::vec3(1.0f));
    object->Transform().SetLocalPosition(glm::vec3(0.0f));
    object->Transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    auto* line = object->AddComponent<LineRenderer>();
    line->SetPositions(std::move(vertices));
    line->SetNumCornerVertices(_cornerVertices);
    line->UseWorldSpace = false;
    line->WidthMultiplier = width;
    const engine::Color c(color.r * opacity, color.g * opacity, color.b * opacity, color.a * opacity);
    line->SetColors(c, c);
    line->SetLoop(true);
    line->SortingOrder = layer;
    line->Materials = {material};
    return line;
}
} // namespace Tavrin::Gameplay::Planet
