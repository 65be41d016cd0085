/*
 * Changes the hat, face texture and flag of the capital globkins. Init applies the hats and faces
 * of the configured pack, and the Set methods do the same for later requests and report the change
 * through OnGlobkinAttributeChanged. Hats and faces go straight onto the globkin's body, while
 * flags pass through the country handler and are repainted by GlobkinHandler. The capital map
 * belongs to GlobkinHandler and is shared by pointer, so that handler must be initialised first
 * for the pack to find its globkins.
 */
#include "world/globkins/GlobkinAttributeHandler.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

#include <stdexcept>

namespace Tavrin::Gameplay::Planet
{
ENGINE_REGISTER(GlobkinAttributeHandler, "Tavrin.Gameplay.Planet.GlobkinAttributeHandler")

void GlobkinAttributeHandler::BindFields(engine::FieldReader& r)
{
    r.Field("_offset", _offset);
    r.Field("_generationPack", _generationPack);
}

void GlobkinAttributeHandler::Init(PlanetSystem* planet)
{
    _planet = planet;
    if (!planet->TryGetEntityComponent(_globkinHandler)) return;
    _capitalGlobkins = &_globkinHandler->CapitalGlobkins();
    if (_generationPack)
        for (const GenerationCountry& entry : _generationPack->Countries)
        {
            // BodyOf looks the key up with at, which throws for an unknown one, so pack entries
            // whose country has no capital globkin are passed over here.
            if (!_capitalGlobkins->count(entry.Name)) continue;
            if (!entry.HatPrefab.empty()) CreateHat(entry.HatPrefab, BodyOf(entry.Name));
            if (!entry.FaceMaterial.empty()) SetFaceToCapitalGlobkin(entry.FaceMaterial, entry.Name);
        }
    planet->TryGetEntityComponent(_countryHandler);
}

engine::GameObject* GlobkinAttributeHandler::BodyOf(const std::string& countryKey,
                                                    SphereObject** globkin) const
{
    // An unknown country throws std::out_of_range from at; a globkin without a usable body throws
    // the runtime_error below. The out parameter is written only after both checks have passed.
    SphereObject* capital = _capitalGlobkins ? _capitalGlobkins->at(countryKey).Get() : nullptr;
    engine::GameObject* body = capital ? capital->ChildObject.Get() : nullptr;
    if (!body || body->Transform().ChildCount() == 0)
        throw std::runtime_error("Capital globkin of " + countryKey + " has no body");
    if (globkin) *globkin = capital;
    return &body->Transform().GetChild(0).Object();
}

engine::GameObject* GlobkinAttributeHandler::CreateHat(const std::string& hatPrefab,
                                                       engine::GameObject* parent)
{
    engine::Engine& engine = _planet->GetEngine();
    for (auto& child : parent->Children())
        if (child->Name() == HAT)
        {
            // Destruction waits for the frame's end; renamed and hidden now, a second hat in the same
            // frame never finds or shows it.
            child->SetName("");
            child->SetActive(false);
            engine.Destroy(child.get());
        }
    // An empty name therefore just bares the head, and SetHatToCapitalGlobkin still raises its
    // event.
    if (hatPrefab.empty()) return nullptr;
    engine::GameObject* hat = engine.Instantiate(hatPrefab, parent);
    hat->SetName(HAT);
    // The template's own placement is overwritten, so _offset alone decides where the hat sits
    // relative to the body.
    hat->Transform().SetLocalPosition(_offset);
    hat->Transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    hat->Transform().SetLocalScale(glm::vec3(1));
    return hat;
}

void GlobkinAttributeHandler::SetFaceToCapitalGlobkin(const std::string& sprite,
                                                      const std::string& countryKey)
{
    SphereObject* globkin = nullptr;
    engine::GameObject* face = BodyOf(countryKey, &globkin)->FindChild(FACE);
    auto* renderer = face ? face->GetComponent<engine::render::MeshRenderer>() : nullptr;
    // Without a Face child or a mesh renderer on it nothing changes, and no event is raised.
    if (!renderer) return;
    // Works on a copy, because the material may be shared and a texture set on the original would
    // show on the other renderers using it.
    auto own = std::make_shared<engine::render::Material>(renderer->GetMaterial());
    own->SetMainTexture(_planet->GetEngine().System<engine::render::RenderSystem>().LoadTexture(sprite));
    renderer->Materials[0] = own;
    OnGlobkinAttributeChanged.Raise(globkin, countryKey);
}

void GlobkinAttributeHandler::SetFlagToCapitalGlobkin(const std::string& sprite,
                                                      const std::string& countryKey)
{
    if (!_countryHandler || !_globkinHandler) return;
    // The flag has to be changed first, because RepaintGlobkins reads it back from the country.
    _countryHandler->ChangeCountryFlag(countryKey, sprite);
    _globkinHandler->RepaintGlobkins(_countryHandler->GetCountry(countryKey));
    // The globkin passed here is null for a country without a capital globkin, whereas the hat and
    // face methods throw in that case.
    OnGlobkinAttributeChanged.Raise(_globkinHandler->GetCapitalGlobkinTransform(countryKey), countryKey);
}

void GlobkinAttributeHandler::SetHatToCapitalGlobkin(const std::string& hat, const std::string& countryKey)
{
    SphereObject* globkin = nullptr;
    CreateHat(hat, BodyOf(countryKey, &globkin));
    OnGlobkinAttributeChanged.Raise(globkin, countryKey);
}
} // namespace Tavrin::Gameplay::Planet
