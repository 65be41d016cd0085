#pragma once
// What the player's country wears: its flag on interface images, the selected skins on the capital
// globkin, and a live copy of that globkin in the top panel.
#include "engine/Event.h"
#include "engine/Routine.h"
#include "engine/ui/Image.h"
#include "framework/runtime/EntitySystem.h"
#include "world/model/Interfaces.h"

#include <string>
#include <vector>

class ObjectCoroutine;
class SphereObject;

namespace Tavrin::Gameplay::Planet
{
class CountryHandler;
class GlobkinAttributeHandler;
class GlobkinHandler;
} // namespace Tavrin::Gameplay::Planet

namespace Tavrin::Gameplay::CameraSystem
{
class CameraAnimationComponent;
class CameraParameters;
class CameraViewComponent;
} // namespace Tavrin::Gameplay::CameraSystem

namespace Tavrin::Gameplay::Controllers
{
class PlayerCountryHandler;

// The skin shop as the player's country needs it. The shop derives from this; until there is one, the
// capital globkin keeps its country's own start items.
class SkinShopBase : public IEntityComponent
{
    ENGINE_TYPE(SkinShopBase, engine::Reflected)
public:
    enum class SkinType
    {
        Face = 0,
        Flag = 1,
        Hat = 2,
    };
    // Raises the three selection events with the saved choices ("" for nothing selected yet).
    virtual void Load() = 0;
    virtual void UnlockFullSkinItem(SkinType type, const std::string& key, bool select) = 0;
    // The catalog item's asset path (a face sprite, a flag sprite, a hat template).
    virtual std::string GetFace(const std::string& key) const = 0;
    virtual std::string GetFlag(const std::string& key) const = 0;
    virtual std::string GetHat(const std::string& key) const = 0;

    engine::Event<const std::string&> OnFaceSelected, OnFlagSelected, OnHatSelected;
    engine::Event<bool> OnShopActive;
};

class PlayerSkinSelector : public IEntityComponentInit
{
    ENGINE_TYPE(PlayerSkinSelector, engine::Reflected)
public:
    static constexpr const char* DEFAULT_SKIN = "DEFAULT";

    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    void PlayerCountrySelected(Countries::ICountry* country);
    void ShopActive(bool active);
    void FaceSelected(const std::string& key);
    void FlagSelected(const std::string& key);
    void HatSelected(const std::string& key);

    bool _unlockStartAttributes = false;

private:
    void Selected(SkinShopBase::SkinType type, const std::string& key);
    // The start item of a kind: the country's own, or "DEFAULT" for face and hat unless unlocked.
    std::string StartItem(SkinShopBase::SkinType type) const;

    Countries::IRegion* _capitalRegion = nullptr;
    Countries::ICountry* _playerCountry = nullptr;
    SkinShopBase* _skinShop = nullptr;
    Planet::CountryHandler* _countryHandler = nullptr;
    CameraSystem::CameraParameters* _cameraParameters = nullptr;
    CameraSystem::CameraAnimationComponent* _cameraAnimation = nullptr;
    CameraSystem::CameraViewComponent* _cameraView = nullptr;
    Planet::GlobkinAttributeHandler* _globkinAttribute = nullptr;
    engine::ConnectionBag _connections;
};

class PlayerContryFlagImages : public IEntityComponentInit
{
    ENGINE_TYPE(PlayerContryFlagImages, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    void Follow(Countries::ICountry* country);
    void ShowFlag();

    std::vector<engine::Ref<engine::ui::Image>> _images;

private:
    Countries::ICountry* _playerCountry = nullptr;
    engine::Engine* _engine = nullptr;
    engine::ScopedConnection _selected;
    engine::ScopedConnection _changed;
};

// The copy is made anew whenever the capital globkin is dressed, when the player's country is set (at
// approval or load: without a skin shop nothing dresses it then) and when the capital moves; it goes when
// the country has no region left.
class PlayerGlobkinTopPanelView : public IEntityComponentInit
{
    ENGINE_TYPE(PlayerGlobkinTopPanelView, engine::Reflected)
public:
    static constexpr const char* UPGRADE_INDICATOR = "UpgradeIndicator";

    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    void GlobkinAttributeChanged(SphereObject* capitalGlobkin, const std::string& countryKey);
    void PlayerCountrySelected(Countries::ICountry* country);
    engine::GameObject* GlobkinPlace() const { return _globkinPlace.Get(); }

    int _globkinLayer = 5;
    engine::Ref<engine::GameObject> _globkinPlace;

private:
    engine::Routine CopyRoutine(engine::Ref<engine::GameObject> original);
    // Copies the capital globkin of the country's current capital, or clears the place without one.
    void CopyCapital();
    void ClearPlace();
    void TerritoryChanged(Countries::ICountry* country);

    engine::Ref<ObjectCoroutine> _objectCoroutine;
    engine::Engine* _engine = nullptr;
    PlayerCountryHandler* _playerCountryHandler = nullptr;
    Planet::GlobkinAttributeHandler* _globkinAttribute = nullptr;
    Planet::GlobkinHandler* _globkins = nullptr;
    Countries::ICountry* _country = nullptr;
    // The capital region the copy was made for.
    std::string _capitalKey;
    engine::ScopedConnection _changed;
    engine::ScopedConnection _selected;
    engine::ScopedConnection _territory;
};
} // namespace Tavrin::Gameplay::Controllers
