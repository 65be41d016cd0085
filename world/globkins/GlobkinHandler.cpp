/*
 * Creates the globkins on the planet and keeps them in step with the countries: small flag sprites
 * on regions and a big body with a flag material at each country's capital. Init builds them and
 * fills the maps, small ones by region key, big ones by country key, and renderers by the name
 * given to the object. Later events from the country handler move, repaint or switch them.
 * Visibility is split into separate conditions on SphereObject, so each method sets only the
 * condition it knows about and leaves the others alone.
 */
#include "world/globkins/GlobkinHandler.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "world/model/CountryExceptor.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <cmath>
#include <stdexcept>

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(GlobkinHandler, "Tavrin.Gameplay.Planet.GlobkinHandler")

using engine::render::Material;
using engine::render::MeshRenderer;
using engine::render::SpriteRenderer;

void GlobkinHandler::BindFields(engine::FieldReader& r)
{
    r.Field("_enabled", _enabled);
    r.Field("_globkinPrefab", _globkinPrefab);
    r.Field("_regionGlobkinPrefab", _regionGlobkinPrefab);
    r.Field("_globkinMaterial", _globkinMaterial);
    r.Field("_scaleMultiplier", _scaleMultiplier);
    r.Field("_globkinsParent", _globkinsParent);
}

// Usable only once Init has stored the planet.
engine::Engine& GlobkinHandler::GetEngine() const
{
    return _planet->GetEngine();
}

std::shared_ptr<engine::render::Texture> GlobkinHandler::FlagTexture(const std::string& flag) const
{
    // An empty flag gives null instead of a load attempt. A sprite then has no texture, while a
    // material built in Init keeps the one from its template.
    if (flag.empty()) return nullptr;
    return GetEngine().System<engine::render::RenderSystem>().LoadTexture(flag);
}

void GlobkinHandler::Init(PlanetSystem* planet)
{
    _planet = planet;
    // Emptied in place, since GlobkinAttributeHandler keeps a pointer to the capital map.
    _capitalGlobkins.clear();
    _smallGlobkins.clear();
    _globkinsRenderers.clear();
    std::map<std::string, std::shared_ptr<Material>> materials;

    CountryHandler* handler = nullptr;
    if (planet->TryGetEntityComponent(handler))
    {
        // Subscribed even when globkins are disabled; the maps are then empty and the handlers
        // find nothing to change.
        handler->OnRegionTerritoryChanged.Subscribe([this](Countries::ICountry* c, Countries::IRegion* r)
                                                    { RegionTerritoryChanged(c, r); });
        handler->OnRegionStatusChanged.Subscribe([this](Countries::ICountry* c, Countries::IRegion* r)
                                                 { RegionStatusChanged(c, r); });
    }
    if (!_enabled) return;
    if (!_globkinsParent)
    {
        // A child already named "Globkins" is reused before a new parent is created.
        engine::GameObject* parent = planet->Owner().FindChild("Globkins");
        _globkinsParent = parent ? parent : GetEngine().CreateObject("Globkins", &planet->Owner());
    }

    auto& renderSystem = GetEngine().System<engine::render::RenderSystem>();
    for (auto& country : planet->Countries)
    {
        if (Countries::CountryExceptor::IsVoidlistedByName(country->Key())) continue;
        auto& material = materials[country->Key()];
        if (!material)
        {
            // Copied for each country, because a flag set on the loaded material itself would
            // appear on everything that shares it.
            material = std::make_shared<Material>(*renderSystem.LoadMaterial(_globkinMaterial));
            if (auto flag = FlagTexture(country->Flag())) material->SetMainTexture(flag);
        }
        for (auto& region : country->Regions())
        {
            // A NaN position cannot be placed on the globe, so such a region gets no small
            // globkin. Lookups by its key then miss: SetCondition ignores that,
            // GetRegionGlobkinTransform throws.
            if (std::isnan(region->MiddlePosition().x)) continue;
            SphereObject* small =
                CreateRegionGlobkin(region->MiddlePosition(), country->Flag(), region->Key());
            _smallGlobkins[region->Key()] = small;
            // Zoom starts off, and neither Init nor the event handlers turn it on; that is left to
            // callers of SetActiveGlobkin and SetActiveGlobkins.
            small->SetActive(int(GlobkinActiveCondition::ZOOM_VIEW), false);
            small->SetActive(int(GlobkinActiveCondition::EXPLORED_VIEW), region->Explored());
            small->SetActive(int(GlobkinActiveCondition::DUPLICATE_VIEW), true);
            small->SetActive(int(GlobkinActiveCondition::NOT_BATTLE), true);
            _onRegionObjectGenerated.Raise(region->Key(), small->ChildObject.Get());
        }
        auto capital = country->Capital();
        // A country without a capital keeps its small globkins but gets no entry in the capital
        // map.
        if (!capital) continue;
        SphereObject* big =
            CreateGlobkin(capital->MiddlePosition(), material, country->Key() + CAPITAL_SUFFIX);
        big->SetActive(int(GlobkinActiveCondition::ZOOM_VIEW), false);
        big->SetActive(int(GlobkinActiveCondition::EXPLORED_VIEW), capital->Explored());
        big->SetActive(int(GlobkinActiveCondition::DUPLICATE_VIEW), true);
        big->SetActive(int(GlobkinActiveCondition::NOT_BATTLE), true);
        _capitalGlobkins[country->Key()] = big;
        // The capital's region key was already raised in the loop above with the small object;
        // this second event names the big one for the same key.
        _onRegionObjectGenerated.Raise(capital->Key(), big->ChildObject.Get());
        // Both globkins stand at the same position, so the small one is switched off. This has to
        // follow the region loop, which turns the condition on.
        SetCondition(_smallGlobkins, capital->Key(), GlobkinActiveCondition::DUPLICATE_VIEW, false);
    }
}

// Shared by both kinds of globkin. A template without a SphereObject is an error and throws, since
// the maps and the visibility conditions depend on that component.
SphereObject* GlobkinHandler::Instantiate(const std::string& prefab, const glm::vec3& position,
                                          const std::string& key)
{
    engine::GameObject* object = GetEngine().Instantiate(prefab, _globkinsParent.Get());
    auto* sphere = object->GetComponent<SphereObject>();
    if (!sphere) throw std::runtime_error("Globkin template " + prefab + " has no SphereObject");
    object->SetName(key);
    engine::Transform& t = object->Transform();
    t.SetLocalRotation(glm::quat(1, 0, 0, 0));
    t.SetLocalScale(glm::vec3(_scaleMultiplier));
    t.SetLocalPosition(position);
    // Called once the position is set, in the same order RegionTerritoryChanged uses when it moves
    // a capital globkin.
    sphere->ExecuteRotate(true);
    return sphere;
}

SphereObject* GlobkinHandler::CreateRegionGlobkin(const glm::vec3& position, const std::string& flag,
                                                  const std::string& key)
{
    SphereObject* globkin = Instantiate(_regionGlobkinPrefab, position, key);
    auto* renderer = globkin->Owner().GetComponentInChildren<SpriteRenderer>(true);
    if (renderer) renderer->Sprite = FlagTexture(flag);
    // A template without a sprite renderer leaves a null entry, which RepaintRendererFlag skips.
    _globkinsRenderers[key] = renderer;
    return globkin;
}

SphereObject* GlobkinHandler::CreateGlobkin(const glm::vec3& position,
                                            const std::shared_ptr<Material>& material, const std::string& key)
{
    SphereObject* globkin = Instantiate(_globkinPrefab, position, key);
    auto* renderer = globkin->Owner().GetComponentInChildren<MeshRenderer>(true);
    if (renderer) renderer->Materials = {material};
    // The key already carries the capital suffix, which keeps this entry apart from the small
    // globkin's entry in the same map.
    _globkinsRenderers[key] = renderer;
    return globkin;
}

void GlobkinHandler::SetCondition(const GlobkinMap& map, const std::string& key, GlobkinActiveCondition c,
                                  bool on)
{
    auto it = map.find(key);
    // Unknown keys are ignored on purpose of the callers: regions without a position and countries
    // without a capital globkin have no entry.
    if (it == map.end()) return;
    if (SphereObject* globkin = it->second.Get()) globkin->SetActive(int(c), on);
}

void GlobkinHandler::SetActiveGlobkin(const std::string& key, int conditionIndex, bool active)
{
    // The same key is tried as a region key and as a country key; a key present in both maps
    // switches both globkins.
    SetCondition(_smallGlobkins, key, GlobkinActiveCondition(conditionIndex), active);
    SetCondition(_capitalGlobkins, key, GlobkinActiveCondition(conditionIndex), active);
}

void GlobkinHandler::SetActiveGlobkins(int conditionIndex, bool active)
{
    for (auto* map : {&_smallGlobkins, &_capitalGlobkins})
        for (auto& [key, ref] : *map)
            if (SphereObject* globkin = ref.Get()) globkin->SetActive(conditionIndex, active);
}

SphereObject* GlobkinHandler::GetCapitalGlobkinTransform(const std::string& key) const
{
    // A missing country gives null, so callers can use this as a test, as RegionTerritoryChanged
    // does.
    auto it = _capitalGlobkins.find(key);
    return it == _capitalGlobkins.end() ? nullptr : it->second.Get();
}

SphereObject* GlobkinHandler::GetRegionGlobkinTransform(const std::string& key) const
{
    auto it = _smallGlobkins.find(key);
    // Stricter than the capital lookup: an unknown region throws. The result can still be null if
    // the reference no longer holds an object.
    if (it == _smallGlobkins.end()) throw std::out_of_range("No small globkin on region " + key);
    return it->second.Get();
}

void GlobkinHandler::RepaintRendererFlag(engine::render::Renderer* renderer, const std::string& flag)
{
    if (!renderer) return;
    // A sprite renderer holds its texture directly, so no material is needed; other renderers
    // carry the flag as the main texture of their first material.
    if (auto* sprite = dynamic_cast<SpriteRenderer*>(renderer))
    {
        sprite->Sprite = FlagTexture(flag);
        return;
    }
    // On its own material instance: the body material may be shared.
    auto own = std::make_shared<Material>(renderer->Materials.empty() ? Material() : *renderer->Materials[0]);
    own->SetMainTexture(FlagTexture(flag));
    // Only the first slot is replaced, so further materials on the renderer stay as they are.
    if (renderer->Materials.empty())
        renderer->Materials.push_back(own);
    else
        renderer->Materials[0] = own;
}

void GlobkinHandler::RepaintGlobkins(const Countries::ICountry* country)
{
    // The renderer map mixes two kinds of key: the country key plus suffix for the big globkin and
    // the plain region key for small ones. Regions are taken from the country as it stands now, so
    // newly gained ones are repainted too.
    auto it = _globkinsRenderers.find(country->Key() + CAPITAL_SUFFIX);
    if (it != _globkinsRenderers.end()) RepaintRendererFlag(it->second.Get(), country->Flag());
    for (auto& region : country->Regions())
    {
        auto r = _globkinsRenderers.find(region->Key());
        if (r != _globkinsRenderers.end()) RepaintRendererFlag(r->second.Get(), country->Flag());
    }
}

void GlobkinHandler::RegionStatusChanged(Countries::ICountry* country, Countries::IRegion* region)
{
    // Region and country are handled independently, and either may be null. The big globkin
    // follows the capital's explored state, whichever region the event was about.
    if (region)
        SetCondition(_smallGlobkins, region->Key(), GlobkinActiveCondition::EXPLORED_VIEW,
                     region->Explored());
    if (!country) return;
    auto capital = country->Capital();
    if (capital)
        SetCondition(_capitalGlobkins, country->Key(), GlobkinActiveCondition::EXPLORED_VIEW,
                     capital->Explored());
}

void GlobkinHandler::RegionTerritoryChanged(Countries::ICountry* country, Countries::IRegion* region)
{
    if (!country) return;
    if (region)
    {
        // A lost attack names the defender with the attacker's region: not this country's, nothing to do.
        if (country->GetRegion(region->Key()).get() != region) return;
        // Switched on again because the region may have been a former owner's capital, where the
        // small globkin was off as a duplicate. The renderer is then repainted with the new
        // owner's flag.
        SetCondition(_smallGlobkins, region->Key(), GlobkinActiveCondition::DUPLICATE_VIEW, true);
        auto r = _globkinsRenderers.find(region->Key());
        if (r != _globkinsRenderers.end()) RepaintRendererFlag(r->second.Get(), country->Flag());
        return;
    }
    // Without a region the event concerns the capital, so the existing big globkin is moved
    // instead of creating a new one.
    SphereObject* capitalGlobkin = GetCapitalGlobkinTransform(country->Key());
    if (!capitalGlobkin) return;
    auto capital = country->Capital();
    if (!capital)
    {
        // No region left: parked inside the globe, out of sight.
        capitalGlobkin->Transform().SetLocalPosition(glm::vec3(0));
        return;
    }
    capitalGlobkin->Transform().SetLocalPosition(capital->MiddlePosition());
    capitalGlobkin->ExecuteRotate(true);
    // The explored state belongs to the region, so it is read again from the new capital after the
    // move.
    capitalGlobkin->SetActive(int(GlobkinActiveCondition::EXPLORED_VIEW), capital->Explored());
    // The big globkin now stands on this region, so its small one becomes the duplicate and is
    // switched off, as in Init.
    SetCondition(_smallGlobkins, capital->Key(), GlobkinActiveCondition::DUPLICATE_VIEW, false);
    _onRegionObjectReplaced.Raise(std::nullopt, capital->Key(), capitalGlobkin->ChildObject.Get());
}
} // namespace Tavrin::Gameplay::Planet
