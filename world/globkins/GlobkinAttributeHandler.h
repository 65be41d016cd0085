#pragma once
// Dresses the capital globkins: the start faces and hats of the country pack, and later the face, flag
// and hat the player picks.
#include "engine/Event.h"
#include "engine/Object.h"
#include "world/globkins/GlobkinHandler.h"
#include "world/model/GenerationData.h"
#include "world/planet/PlanetComponents.h"

#include <memory>
#include <string>

namespace Tavrin::Gameplay::Planet
{
class CountryHandler;

class GlobkinAttributeHandler : public IPlanetComponentInit
{
    ENGINE_TYPE(GlobkinAttributeHandler, engine::Reflected)
public:
    static constexpr const char* FACE = "Face";
    static constexpr const char* HAT = "HAT";

    void BindFields(engine::FieldReader& r) override;
    void Init(PlanetSystem* planet) override;

    // Takes off any hat first; null for no template.
    engine::GameObject* CreateHat(const std::string& hatPrefab, engine::GameObject* parent);
    void SetFaceToCapitalGlobkin(const std::string& sprite, const std::string& countryKey);
    void SetFlagToCapitalGlobkin(const std::string& sprite, const std::string& countryKey);
    void SetHatToCapitalGlobkin(const std::string& hat, const std::string& countryKey);

    engine::Event<SphereObject*, const std::string&> OnGlobkinAttributeChanged;

    // Scene data.
    glm::vec3 _offset{0.0f};
    std::shared_ptr<GenerationCountryPack> _generationPack;

private:
    // The first child of the capital globkin's body; throws for a country without a capital globkin.
    engine::GameObject* BodyOf(const std::string& countryKey, SphereObject** globkin = nullptr) const;

    PlanetSystem* _planet = nullptr;
    GlobkinHandler* _globkinHandler = nullptr;
    CountryHandler* _countryHandler = nullptr;
    GlobkinHandler::GlobkinMap* _capitalGlobkins = nullptr;
};
} // namespace Tavrin::Gameplay::Planet
