#pragma once
// Turns the orbit camera towards every selected region: to the region itself, or to its country's
// capital while the player picks a country, with an angle offset per zoom band.
#include "world/model/Interfaces.h"
#include "world/planet/CountrySelectionType.h"
#include "world/planet/LODLevel.h"
#include "world/planet/PlanetComponents.h"

#include "engine/Event.h"
#include "engine/Object.h"

#include <vector>

namespace Tavrin::Gameplay::CameraSystem
{
class CameraAnimationComponent;
class CameraStateHandlerComponent;
} // namespace Tavrin::Gameplay::CameraSystem

namespace Tavrin::Gameplay::Planet
{
class PlanetCameraController : public IPlanetComponentInit
{
    ENGINE_TYPE(PlanetCameraController, engine::Reflected)
public:
    static constexpr const char* CAMERA_POINT = "CameraPoint";
    static constexpr const char* POINT = "Point";

    class SelectionOffset
    {
    public:
        void BindFields(engine::FieldReader& r);
        bool OnlyNotExplored = false;
        LODLevel LOD;
        // Euler degrees added to the look towards the target.
        glm::vec3 AngleOffset{0.f};
    };

    void BindFields(engine::FieldReader& r) override;
    void Init(PlanetSystem* planet) override;

    void SetSelectionType(CountrySelectionType type) { _type = type; }
    CountrySelectionType SelectionType() const { return _type; }
    // The next focus goes without its band's offset: for views that select a region themselves.
    static void SkipOffset() { _skipOffset = true; }
    static bool OffsetSkipped() { return _skipOffset; }

    void PlanetRegionSelected(Countries::ICountry* country, Countries::IRegion* region, float angle);

    // Scene data.
    CountrySelectionType _type = CountrySelectionType::COUNTRY;
    std::vector<SelectionOffset> _selectionOffsets;

private:
    glm::vec3 Offset(const Countries::IRegion* region) const;

    PlanetSystem* _planet = nullptr;
    engine::Ref<engine::GameObject> _cameraPoint;
    engine::Ref<engine::GameObject> _point;
    CameraSystem::CameraAnimationComponent* _cameraAnimation = nullptr;
    CameraSystem::CameraStateHandlerComponent* _stateHandler = nullptr;
    engine::ConnectionBag _connections;
    static inline bool _skipOffset = false;
};
} // namespace Tavrin::Gameplay::Planet
