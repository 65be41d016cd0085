#pragma once
// Lines slightly above the globe: a thin dark line around every region, made once, and a line in the
// owner's colour around every piece of every country, rebuilt whenever a territory notice names it.
#include "engine/Math.h"
#include "engine/Object.h"
#include "world/borders/OutlineEdgeCache.h"
#include "world/borders/OutlineGeometry.h"
#include "world/model/Interfaces.h"
#include "world/planet/PlanetComponents.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
class GameObject;
class Transform;
} // namespace engine
namespace engine::render
{
class LineRenderer;
class Material;
} // namespace engine::render

namespace Tavrin::Gameplay::Planet
{
class CountryHandler;

class OutlineHandler : public IPlanetComponentInit
{
    ENGINE_TYPE(OutlineHandler, engine::Reflected)
public:
    class CountryOutline
    {
    public:
        engine::Color Color;
        std::string Key;
        std::vector<Line> Lines;
        std::vector<Line> ToRemove;
    };
    using LineMap = std::map<std::string, engine::Ref<engine::render::LineRenderer>>;

    void BindFields(engine::FieldReader& r) override;
    void Init(PlanetSystem* planet) override;

    void CreateOutlineFor(Countries::ICountry* country, bool removePrevious);
    void GenerateCountryOutlines(PlanetSystem* planet);
    void RegionTerritoryChanged(Countries::ICountry* country, Countries::IRegion* region);
    bool HasMatches(const CountryOutline& countryOutline, const std::vector<glm::vec3>& vertices) const;
    void MergePairs(std::vector<CountryOutline>& outlines);
    engine::render::LineRenderer* CreateLine(const std::shared_ptr<engine::render::Material>& material,
                                             engine::Transform& parent, std::vector<glm::vec3> vertices,
                                             const engine::Color& color, const std::string& key,
                                             float opacity, float width, int layer, const glm::vec3& middle,
                                             bool sort);

    // The view holds these same maps, so it sees lines added later.
    LineMap& RegionOutlines() { return _regionOutlines; }
    LineMap& CountryOutlines() { return _countryOutlines; }

    // Scene data: line material asset paths.
    std::string _regionOutlineMaterial;
    std::string _countryOutlineMaterial;
    int _cornerVertices = 0;
    float _regionOutlineOpdacity = 1;
    float _countryDistanceThreshold = 0.05f;
    float _lengthThreshold = 0.01f;

private:
    // Pieces of a country: the cache slots of its regions joined where their outlines touch, in the order
    // they join.
    std::vector<std::vector<int>> GroupPieces(const Countries::ICountry& country, glm::vec3& centre,
                                              int& used);
    // A piece's edges less those it holds exactly twice (its regions' shared borders).
    std::vector<int> DropSharedEdges(const std::vector<int>& slots);
    // The merge walk over those edges: the ring's vertices in order, none when no edge is walked.
    std::vector<glm::vec3> WalkRing(const std::vector<int>& edges);
    void CacheEdges(const Countries::ICountry& country);

    PlanetSystem* _planet = nullptr;
    std::shared_ptr<engine::render::Material> _regionMaterial;
    std::shared_ptr<engine::render::Material> _countryMaterial;
    engine::Transform* _rotator = nullptr;
    engine::Transform* _outlineParent = nullptr;
    LineMap _regionOutlines;
    LineMap _countryOutlines;
    CountryHandler* _countryHandler = nullptr;
    OutlineEdgeCache _edges;
    // Per cache slot, edge and vertex: the region's place in its country, the edge's place in its piece
    // and the vertex's in the merge's point list. -1 outside a rebuild.
    std::vector<int> _regionAt;
    std::vector<int> _edgeAt;
    std::vector<int> _listedAt;
    // False while a rebuild has those in use, so one that threw leaves the cache to be made again.
    bool _scratchClean = true;
};
} // namespace Tavrin::Gameplay::Planet
