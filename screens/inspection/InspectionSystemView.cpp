/*
 * Connects the inspection system to its dialog and its running list. Initialize finds both panels
 * and the system and subscribes to their events; it has to succeed first, since the event handlers
 * use those pointers. Selecting a region stores its pivot and cost: Update uses the pivot to place
 * or hide the dialog, and wallet changes use the cost to choose again between paying and the
 * advert. Deselecting clears both. Button presses and taps go the other way, into the inspection
 * system.
 */
#include "screens/inspection/InspectionSystemView.h"

#include "conquest/currency/Wallet.h"
#include "conquest/inspections/InspectionSystem.h"
#include "engine/Engine.h"
#include "engine/ui/Sprite.h"
#include "framework/runtime/SystemHandler.h"
#include "framework/ui/UIService.h"
#include "framework/utils/SphereObject.h"
#include "screens/dialogs/InformationPanel.h"
#include "screens/inspection/InspectionPanel.h"
#include "world/planet/CameraRigLookup.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetChunkSystem.h"
#include "world/planet/PlanetSystem.h"

#include <stdexcept>

namespace Tavrin::Gameplay::Views
{
ENGINE_REGISTER(InspectionSystemView, "Tavrin.Gameplay.Views.InspectionSystemView")

void InspectionSystemView::Initialize(EntitySystem* entitySystem)
{
    // Old subscriptions and the old selection go first, so a second Initialize does not leave
    // events handled twice.
    _connections.Clear();
    _wallet.Disconnect();
    _pivot.Reset();
    _cost.reset();
    SystemHandler& systems = *entitySystem->Systems();
    UI::UIContainer& container = UI::UIService::RequiredActiveContainer(systems);
    _inspectionPanel = container.GetElementByType<UI::InspectionPanel>(0);
    _currentInspectionsPanel = container.GetElementByType<UI::CurrentInspectionsPanel>(0);
    // The dialog, the list and the inspection system are required. The planet parts looked up
    // below may be null, and each use of them is guarded.
    if (!_inspectionPanel || !_currentInspectionsPanel)
        throw std::runtime_error("InspectionSystemView: the interface lacks the inspection dialog or list");
    _inspectionSystem = entitySystem->GetEntityComponent<InspectionSystem>(true);
    if (!_inspectionSystem) throw std::runtime_error("InspectionSystemView: no inspection system");
    auto* planet = systems.GetSystemOfType<Planet::PlanetSystem>();
    _countryHandler = planet ? planet->GetEntityComponent<Planet::CountryHandler>() : nullptr;
    _chunkSystem = planet ? planet->GetEntityComponent<Planet::PlanetChunkSystem>() : nullptr;
    _camera = planet ? Planet::CameraRig::Find(planet) : nullptr;

    _inspectionPanel->SetCloseCallback(
        [this]
        {
            // Closing only deselects the region; the dialog itself is hidden in
            // RegionToInspectDeselected, when the system reports it.
            if (_countryHandler) _countryHandler->Deselect();
        });
    _inspectionPanel->SetInspectionCallback([this](bool byAD) { _inspectionSystem->Inspect(byAD); });
    _connections += _currentInspectionsPanel->OnClicked.Subscribe(
        [this](const std::string& key) { _inspectionSystem->InspectFromView(key); });
    _connections += _inspectionSystem->OnRegionToInspectSelected.Subscribe(
        [this](SphereObject* pivot, const Base::BigNumber& cost) { RegionToInspectSelected(pivot, cost); });
    _connections +=
        _inspectionSystem->OnRegionToInspectDeselected.Subscribe([this] { RegionToInspectDeselected(); });
    _connections += _inspectionSystem->OnInspectionDataChanged.Subscribe(
        [this](const std::vector<UI::InpectionUIData>& rows) { InspectionDataChanged(rows); });
    // The notice panel is looked up when a request arrives, and with none present the request is
    // dropped. An empty picture path gives a notice without a sprite.
    _connections += _inspectionSystem->OnInformationRequest.Subscribe(
        [](const std::string& header, const std::string& message, const std::string& picture)
        {
            if (auto* notice = UI::InformationPanel::Instance())
                notice->Show(header, message,
                             picture.empty()
                                 ? nullptr
                                 : engine::ui::LoadSprite(notice->GetEngine().GetAssets(), picture),
                             {});
        });
    if (auto* wallet = Currency::Wallet::Instance())
        _wallet = wallet->OnDataChanged().Subscribe([this](SaveLoad::ISaveSubject*) { WalletChanged(); });
}

void InspectionSystemView::Disable()
{
    // Ends the wallet refreshes alone, which is why that subscription is held apart from
    // _connections.
    _wallet.Disconnect();
}

void InspectionSystemView::Update(float, EntitySystem*)
{
    SphereObject* pivot = _pivot.Get();
    if (!pivot || !_inspectionPanel) return;
    // Without a chunk system the region counts as out of view, so the dialog stays hidden. The
    // position is worked out only for a region in view.
    const bool onScreen = _chunkSystem && _chunkSystem->HoldsActive(pivot->ChildObject.Get());
    _inspectionPanel->SetVisible(onScreen);
    if (!onScreen) return;
    if (auto* lens = _camera ? _camera->CameraOrNull() : nullptr)
    {
        const glm::vec3 screen = lens->WorldToScreenPoint(pivot->Transform().Position());
        _inspectionPanel->SetScreenPosition({screen.x, screen.y});
    }
}

void InspectionSystemView::RegionToInspectSelected(SphereObject* pivot, const Base::BigNumber& cost)
{
    _pivot.Reset(pivot);
    // Kept as a copy so that ShowPanel can compare it again on a wallet change. The dialog appears
    // once an Update finds the region in view.
    _cost = cost;
    ShowPanel();
}

void InspectionSystemView::ShowPanel()
{
    if (!_cost) return;
    auto* wallet = Currency::Wallet::Instance();
    // Without a wallet the cost counts as not affordable, so the advert is offered.
    const bool affordable = wallet && wallet->IsEnough(Currency::ResourceType::Soft, *_cost);
    _inspectionPanel->Show(_cost->ToString(), affordable);
}

void InspectionSystemView::RegionToInspectDeselected()
{
    _pivot.Reset();
    _cost.reset();
    _inspectionPanel->Hide();
}

void InspectionSystemView::WalletChanged()
{
    // Also while its region is out of view, so it comes back with the right buttons.
    if (_inspectionPanel && _cost) ShowPanel();
}

void InspectionSystemView::InspectionDataChanged(const std::vector<UI::InpectionUIData>& rows)
{
    _currentInspectionsPanel->UpdateData(rows);
}
} // namespace Tavrin::Gameplay::Views
