#pragma once
// Marks on the player's globkins whose region has an affordable building upgrade: one on the capital
// globkin and one on each small globkin of the player's regions in view. A fixed pool of marks is
// handed out again after every wallet change (income arrives each second), not when the camera moves.
#include "engine/Object.h"
#include "world/globkins/GlobkinHandler.h"
#include "world/model/Interfaces.h"
#include "world/planet/PlanetComponents.h"

#include <map>
#include <string>
#include <vector>

namespace Tavrin::Gameplay::Controllers
{
class UpgradeCosts;
}

namespace Tavrin::Gameplay::Planet
{
class PlanetChunkSystem;

class GlobkinUpgradeVisual : public IPlanetComponentInit, public IPlanetComponentDisable
{
    ENGINE_TYPE(GlobkinUpgradeVisual, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;
    void Init(PlanetSystem* planet) override;
    void Disable(PlanetSystem* planet) override;

    void PlayerCountrySelected(Countries::ICountry* country);
    void PlayerCountryChanged(Base::IChangeNotifier* changeNotifier);
    void UpdateGlobkins();
    static void SetPanelParent(engine::GameObject* panel, engine::GameObject* parent);
    bool CanUpgrade(const Countries::IRegion& region) const;

    const std::vector<engine::Ref<engine::GameObject>>& Panels() const { return _panels; }

    // Scene data: the mark's template and the pool size; mark 0 is the capital's.
    std::string _upgradePanelPrefab;
    int _maxCount = 8;
    engine::Ref<engine::GameObject> _parent;

private:
    Controllers::UpgradeCosts* _upgradeHandler = nullptr;
    PlanetChunkSystem* _chunkSystem = nullptr;
    std::vector<engine::Ref<engine::GameObject>> _panels;
    GlobkinHandler::GlobkinMap* _regionGlobkins = nullptr;
    GlobkinHandler::GlobkinMap* _capitalGlobkins = nullptr;
    std::map<std::string, Countries::IRegion*> _playerRegions;
    Countries::ICountry* _playerCountry = nullptr;
    engine::ConnectionBag _connections;
    engine::ScopedConnection _countryChanged;
};
} // namespace Tavrin::Gameplay::Planet
