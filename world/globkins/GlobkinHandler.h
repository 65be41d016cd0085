#pragma once
// Creates the globkins at the planet's start (a small one on every region wearing its owner's flag, a
// capital one per country), keeps them by key and repaints and moves them when territory changes.
#include "engine/Event.h"
#include "engine/Object.h"
#include "framework/utils/SphereObject.h"
#include "world/model/Interfaces.h"
#include "world/planet/IChunkHandle.h"
#include "world/planet/PlanetComponents.h"

#include <map>
#include <memory>
#include <string>

namespace engine::render
{
class Material;
class Renderer;
class Texture;
} // namespace engine::render

namespace Tavrin::Gameplay::Planet
{
// Indices of a globkin's visibility conditions.
enum class GlobkinActiveCondition
{
    ZOOM_VIEW = 0,
    DUPLICATE_VIEW = 1,
    EXPLORED_VIEW = 2,
    NOT_BATTLE = 3,
};

class GlobkinHandler : public IPlanetComponentInit, public IChunkHandle
{
    ENGINE_TYPE(GlobkinHandler, engine::Reflected)
public:
    using GlobkinMap = std::map<std::string, engine::Ref<SphereObject>>;
    static constexpr const char* CAPITAL_SUFFIX = "_CAPITAL";

    void BindFields(engine::FieldReader& r) override;
    void Init(PlanetSystem* planet) override;

    SphereObject* CreateRegionGlobkin(const glm::vec3& position, const std::string& flag,
                                      const std::string& key);
    SphereObject* CreateGlobkin(const glm::vec3& position,
                                const std::shared_ptr<engine::render::Material>& material,
                                const std::string& key);
    // Keys without a globkin are skipped: void-listed countries have none.
    void SetActiveGlobkin(const std::string& key, int conditionIndex, bool active);
    void SetActiveGlobkins(int conditionIndex, bool active);
    SphereObject* GetCapitalGlobkinTransform(const std::string& key) const;
    // Throws for a region key without a small globkin.
    SphereObject* GetRegionGlobkinTransform(const std::string& key) const;
    void RepaintGlobkins(const Countries::ICountry* country);
    void RepaintRendererFlag(engine::render::Renderer* renderer, const std::string& flag);
    void RegionStatusChanged(Countries::ICountry* country, Countries::IRegion* region);
    void RegionTerritoryChanged(Countries::ICountry* country, Countries::IRegion* region);

    GlobkinMap& CapitalGlobkins() { return _capitalGlobkins; }
    GlobkinMap& SmallGlobkins() { return _smallGlobkins; }
    GeneratedEvent& OnRegionObjectGenerated() override { return _onRegionObjectGenerated; }
    ReplacedEvent& OnRegionObjectReplaced() override { return _onRegionObjectReplaced; }

    // Scene data.
    bool _enabled = true;
    std::string _globkinPrefab;
    std::string _regionGlobkinPrefab;
    std::string _globkinMaterial;
    float _scaleMultiplier = 1;
    engine::Ref<engine::GameObject> _globkinsParent;

private:
    static void SetCondition(const GlobkinMap& map, const std::string& key, GlobkinActiveCondition c,
                             bool on);
    SphereObject* Instantiate(const std::string& prefab, const glm::vec3& position, const std::string& key);
    std::shared_ptr<engine::render::Texture> FlagTexture(const std::string& flag) const;
    engine::Engine& GetEngine() const;

    PlanetSystem* _planet = nullptr;
    GlobkinMap _capitalGlobkins;
    GlobkinMap _smallGlobkins;
    std::map<std::string, engine::Ref<engine::render::Renderer>> _globkinsRenderers;
    GeneratedEvent _onRegionObjectGenerated;
    ReplacedEvent _onRegionObjectReplaced;
};
} // namespace Tavrin::Gameplay::Planet
