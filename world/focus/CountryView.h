#pragma once
// Names the selected explored region on the screen: the country label while the camera is in its
// band, elsewhere a bubble with the country's name floating over the region's globkin; tapping the
// bubble brings the camera back to the region.
#include "engine/Event.h"
#include "engine/Object.h"
#include "framework/ui/CountryPanelBase.h"
#include "framework/ui/LastCountryPopUPBase.h"
#include "framework/utils/SphereObject.h"
#include "world/model/Interfaces.h"
#include "world/planet/LODLevel.h"
#include "world/planet/PlanetComponents.h"

#include <string>

namespace Tavrin::Gameplay::CameraSystem
{
class CameraAnimationComponent;
class CameraController;
class CameraState;
} // namespace Tavrin::Gameplay::CameraSystem

namespace Tavrin::Gameplay::Planet
{
class CountryHandler;
class PlanetChunkSystem;

class CountryView : public IPlanetComponentInit, public IPlanetComponentUpdate
{
    ENGINE_TYPE(CountryView, engine::Reflected)
public:
    using Country = Countries::ICountry;
    using Region = Countries::IRegion;

    void BindFields(engine::FieldReader& r) override;
    void Init(PlanetSystem* planet) override;
    void Update(float delta, PlanetSystem* planet) override;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }

    void RegionSelected(Country* country, Region* region, float angle);
    void RegionDeselected(Country* country, Region* region);
    void StateChanged(const CameraSystem::CameraState* cameraState);
    // The bubble was tapped: back to the remembered region, close up.
    void ShowLastCountry();

    Country* LastCountry() const { return _lastCountry; }
    Region* LastRegion() const { return _lastRegion; }

    // Scene data.
    bool _enabled = true;
    std::string _capitalSymbol;
    float _viewZoom = 0.1f;
    LODLevel _activeCountryViewLOD;

private:
    void ShowPanel(Country* country, Region* region);
    void Forget();
    bool PivotVisible() const;

    UI::CountryPanelBase* Panel() const { return _countryPanel.Get(); }
    UI::LastCountryPopUPBase* PopUp() const { return _countryPopUP.Get(); }

    engine::Ref<UI::CountryPanelBase> _countryPanel;
    engine::Ref<UI::LastCountryPopUPBase> _countryPopUP;
    bool _popUPActive = true;
    const CameraSystem::CameraState* _lastState = nullptr;
    Country* _playerCountry = nullptr;
    Country* _lastCountry = nullptr;
    Region* _lastRegion = nullptr;
    engine::Ref<SphereObject> _pivotPoint;
    CameraSystem::CameraController* _camera = nullptr;
    CameraSystem::CameraAnimationComponent* _cameraAnimation = nullptr;
    PlanetSystem* _planet = nullptr;
    CountryHandler* _countryHandler = nullptr;
    PlanetChunkSystem* _chunkSystem = nullptr;
    // Run-long events: the rig's bands, the country and player handlers, the bubble's buttons.
    engine::ConnectionBag _connections;
};
} // namespace Tavrin::Gameplay::Planet
