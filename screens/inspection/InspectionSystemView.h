#pragma once
// Drives the inspection dialogs from the inspection system: the dialog follows the selected region's
// small globkin on screen (and hides while its region is out of view), offers the advert when the wallet
// cannot pay and refreshes on every wallet change; the running list gets its rows and reports taps.
#include "engine/Event.h"
#include "framework/economy/BigNumber.h"
#include "framework/runtime/EntitySystem.h"
#include "world/model/Interfaces.h"

#include <optional>
#include <string>
#include <vector>

class SphereObject;

namespace Tavrin::UI
{
class InspectionPanel;
class CurrentInspectionsPanel;
struct InpectionUIData;
} // namespace Tavrin::UI
namespace Tavrin::Gameplay::Planet
{
class CountryHandler;
class PlanetChunkSystem;
} // namespace Tavrin::Gameplay::Planet
namespace Tavrin::Gameplay::CameraSystem
{
class CameraController;
}

namespace Tavrin::Gameplay::Controllers
{
class InspectionSystem;
}

namespace Tavrin::Gameplay::Views
{
using Controllers::InspectionSystem;

class InspectionSystemView : public IEntityComponentInit,
                             public IEntityComponentUpdate,
                             public IEntityComponentDisable
{
    ENGINE_TYPE(InspectionSystemView, engine::Reflected)
public:
    void Initialize(EntitySystem* entitySystem) override;
    void Update(float delta, EntitySystem* entitySystem) override;
    void Disable() override;

    void RegionToInspectSelected(SphereObject* pivot, const Base::BigNumber& cost);
    void RegionToInspectDeselected();
    void WalletChanged();
    void InspectionDataChanged(const std::vector<UI::InpectionUIData>& rows);

    UI::InspectionPanel* Panel() const { return _inspectionPanel; }
    UI::CurrentInspectionsPanel* List() const { return _currentInspectionsPanel; }

private:
    void ShowPanel();

    UI::InspectionPanel* _inspectionPanel = nullptr;
    UI::CurrentInspectionsPanel* _currentInspectionsPanel = nullptr;
    InspectionSystem* _inspectionSystem = nullptr;
    Planet::CountryHandler* _countryHandler = nullptr;
    Planet::PlanetChunkSystem* _chunkSystem = nullptr;
    CameraSystem::CameraController* _camera = nullptr;
    engine::Ref<SphereObject> _pivot;
    std::optional<Base::BigNumber> _cost;
    engine::ConnectionBag _connections;
    engine::ScopedConnection _wallet;
};
} // namespace Tavrin::Gameplay::Views
