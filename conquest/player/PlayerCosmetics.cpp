/*
 * Dresses the player's country in three places: the skins on its capital globkin, its flag on
 * interface images, and a copy of that globkin in the top panel. Each component subscribes to the
 * player country handler when it is initialized and then catches up by hand if a country is
 * already set. Shop choices go through the skin selector to the globkin attribute handler, whose
 * change event makes the top panel view build its copy again. That copy is made by a coroutine
 * some frames later, and a newer request replaces one still waiting.
 */
#include "conquest/player/PlayerCosmetics.h"

#include "conquest/player/PlanetPart.h"
#include "conquest/player/PlayerCountryHandler.h"
#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Sprite.h"
#include "framework/camera/CameraAnimationComponent.h"
#include "framework/camera/CameraComponents.h"
#include "framework/camera/CameraViewComponent.h"
#include "framework/ui/TopPanelBase.h"
#include "framework/ui/UIService.h"
#include "framework/utils/ObjectCoroutine.h"
#include "framework/utils/SphereObject.h"
#include "world/globkins/GlobkinAttributeHandler.h"
#include "world/globkins/GlobkinHandler.h"
#include "world/planet/CameraRigLookup.h"
#include "world/planet/CountryHandler.h"
#include "world/planet/PlanetSystem.h"

namespace Tavrin::Gameplay::Controllers
{
ENGINE_REGISTER(SkinShopBase, "Tavrin.Gameplay.Controllers.SkinShopBase")
ENGINE_REGISTER(PlayerSkinSelector, "Tavrin.Gameplay.Controllers.PlayerSkinSelector")
ENGINE_REGISTER(PlayerContryFlagImages, "Tavrin.Gameplay.Controllers.PlayerContryFlagImages")
ENGINE_REGISTER(PlayerGlobkinTopPanelView, "Tavrin.Gameplay.Controllers.PlayerGlobkinTopPanelView")

namespace
{
// Null without a system handler; PlanetPart accepts that null and answers with null in turn.
Planet::PlanetSystem* PlanetOf(EntitySystem* entitySystem)
{
    SystemHandler* systems = entitySystem->Systems();
    return systems ? systems->GetSystemOfType<Planet::PlanetSystem>() : nullptr;
}

} // namespace

// ---- skins on the capital globkin

void PlayerSkinSelector::BindFields(engine::FieldReader& r)
{
    r.Field("_unlockStartAttributes", _unlockStartAttributes);
}

void PlayerSkinSelector::Initialize(EntitySystem* entitySystem)
{
    // Dropping the old connections first keeps a second initialization from handling each event
    // twice.
    _connections.Clear();
    Planet::PlanetSystem* planet = PlanetOf(entitySystem);
    _countryHandler = PlanetPart<Planet::CountryHandler>(planet);
    _globkinAttribute = PlanetPart<Planet::GlobkinAttributeHandler>(planet);
    if (CameraSystem::CameraController* rig = Planet::CameraRig::Find(planet))
    {
        rig->TryGetEntityComponent(_cameraParameters);
        rig->TryGetEntityComponent(_cameraView);
        _cameraAnimation = Planet::CameraRig::Animation(rig);
    }
    if (SystemHandler* systems = entitySystem->Systems())
        SystemHandlerExtension::TryGetEntitySystemComponent(*systems, _skinShop);
    if (_skinShop)
    {
        _connections +=
            _skinShop->OnFaceSelected.Subscribe([this](const std::string& k) { FaceSelected(k); });
        _connections +=
            _skinShop->OnFlagSelected.Subscribe([this](const std::string& k) { FlagSelected(k); });
        _connections += _skinShop->OnHatSelected.Subscribe([this](const std::string& k) { HatSelected(k); });
        _connections += _skinShop->OnShopActive.Subscribe([this](bool active) { ShopActive(active); });
    }
    auto* handler = entitySystem->GetEntityComponent<PlayerCountryHandler>(true);
    _connections += handler->OnPlayerCountrySelected.Subscribe([this](Countries::ICountry* c)
                                                               { PlayerCountrySelected(c); });
    // The handler may have set a saved country before this component subscribed, so that event
    // would be missed. This has to follow the shop subscriptions, because it ends in Load, which
    // raises the selection events they wait for.
    if (handler->PlayerCountry()) PlayerCountrySelected(handler->PlayerCountry());
}

void PlayerSkinSelector::PlayerCountrySelected(Countries::ICountry* country)
{
    _playerCountry = country;
    auto capital = country ? country->Capital() : nullptr;
    _capitalRegion = capital.get();
    // The country is stored before this call, since Selected ignores the events that Load raises
    // while there is no country.
    if (_skinShop) _skinShop->Load();
}

// Closing only sets the camera type back to classic. Opening also drops the planet's selection and
// turns the camera to the capital, where the skins are worn. Each helper is optional, and a
// missing one just leaves out its step.
void PlayerSkinSelector::ShopActive(bool active)
{
    if (!active)
    {
        if (_cameraParameters) _cameraParameters->SetCameraType(CameraSystem::CameraParameterType::CLASSIC);
        return;
    }
    if (_cameraParameters) _cameraParameters->SetCameraType(CameraSystem::CameraParameterType::SHOP);
    if (_countryHandler) _countryHandler->Deselect();
    if (_cameraAnimation && _capitalRegion) _cameraAnimation->ShowPoint(_capitalRegion->MiddlePosition(), 0);
    if (_cameraView) _cameraView->SetOrthographic(false);
}

// Needs a player country, which Selected has checked. For a country with the key "A" the flag is
// "A", while face and hat are "DEFAULT", or "A" too when _unlockStartAttributes is set.
std::string PlayerSkinSelector::StartItem(SkinShopBase::SkinType type) const
{
    if (type == SkinShopBase::SkinType::Flag || _unlockStartAttributes) return _playerCountry->Key();
    return DEFAULT_SKIN;
}

void PlayerSkinSelector::FaceSelected(const std::string& key)
{
    Selected(SkinShopBase::SkinType::Face, key);
}

void PlayerSkinSelector::FlagSelected(const std::string& key)
{
    Selected(SkinShopBase::SkinType::Flag, key);
}

void PlayerSkinSelector::HatSelected(const std::string& key)
{
    Selected(SkinShopBase::SkinType::Hat, key);
}

// Handles an unset choice in two passes. An empty hat key unlocks and selects the start item and
// returns without dressing anything; the selection then comes back through the shop's event with a
// real key and takes the lower path.
void PlayerSkinSelector::Selected(SkinShopBase::SkinType type, const std::string& key)
{
    if (!_playerCountry || !_skinShop) return;
    // Nothing selected yet: the start item is unlocked and selected, and its selection puts it on.
    if (key.empty())
    {
        _skinShop->UnlockFullSkinItem(type, StartItem(type), true);
        return;
    }
    // Tested after the empty-key step, so start items are unlocked even on a planet that has no
    // attribute handler.
    if (!_globkinAttribute) return;
    const std::string& country = _playerCountry->Key();
    // The shop turns the skin key into an asset path, and the country key tells the handler whose
    // capital globkin is to wear it.
    switch (type)
    {
    case SkinShopBase::SkinType::Face:
        _globkinAttribute->SetFaceToCapitalGlobkin(_skinShop->GetFace(key), country);
        break;
    case SkinShopBase::SkinType::Flag:
        _globkinAttribute->SetFlagToCapitalGlobkin(_skinShop->GetFlag(key), country);
        break;
    case SkinShopBase::SkinType::Hat:
        _globkinAttribute->SetHatToCapitalGlobkin(_skinShop->GetHat(key), country);
        break;
    }
}

// ---- the flag on interface images

void PlayerContryFlagImages::BindFields(engine::FieldReader& r)
{
    r.Field("_images", _images);
}

void PlayerContryFlagImages::Initialize(EntitySystem* entitySystem)
{
    // Has to be set before ShowFlag can run, which returns at once without an engine.
    _engine = &entitySystem->GetEngine();
    auto* handler = entitySystem->GetEntityComponent<PlayerCountryHandler>(true);
    _selected = handler->OnPlayerCountrySelected.Subscribe([this](Countries::ICountry* c) { Follow(c); });
    if (handler->PlayerCountry())
    {
        // Follow only subscribes, so a country set before this point needs the explicit ShowFlag.
        // One selected later gets its flag drawn at its next change event.
        Follow(handler->PlayerCountry());
        ShowFlag();
    }
}

void PlayerContryFlagImages::Follow(Countries::ICountry* country)
{
    _playerCountry = country;
    // Without this, changes of the country followed before would go on redrawing the images.
    _changed.Disconnect();
    // A null country, or one that raises no change events, fails the cast and leaves the images
    // unsubscribed.
    if (auto* notifier = dynamic_cast<Base::IChangeNotifier*>(country))
        _changed = notifier->OnChanged().Subscribe([this](Base::IChangeNotifier*) { ShowFlag(); });
}

void PlayerContryFlagImages::ShowFlag()
{
    if (!_playerCountry || !_engine) return;
    // Loaded once for each call and shared by all the images.
    auto sprite = engine::ui::LoadSprite(_engine->GetAssets(), _playerCountry->Flag());
    for (auto& image : _images)
        if (image) image->SetSprite(sprite);
}

// ---- the capital globkin in the top panel

void PlayerGlobkinTopPanelView::BindFields(engine::FieldReader& r)
{
    r.Field("_globkinLayer", _globkinLayer);
    r.Field("_globkinPlace", _globkinPlace);
}

void PlayerGlobkinTopPanelView::Initialize(EntitySystem* entitySystem)
{
    _engine = &entitySystem->GetEngine();
    _playerCountryHandler = entitySystem->GetEntityComponent<PlayerCountryHandler>(true);
    Planet::PlanetSystem* planet = PlanetOf(entitySystem);
    _globkinAttribute = PlanetPart<Planet::GlobkinAttributeHandler>(planet);
    _globkins = PlanetPart<Planet::GlobkinHandler>(planet);
    // A place bound from the scene data wins; the top panel is asked only when there is none.
    if (!_globkinPlace)
        if (SystemHandler* systems = entitySystem->Systems())
            if (auto* ui = systems->GetSystemOfType<UI::UIService>())
                if (auto* top = ui->GetElementByType<UI::TopPanelBase>())
                    _globkinPlace = engine::Ref(top->GlobkinPlace());
    // Without a place nothing is subscribed and _objectCoroutine stays empty, so the view remains
    // idle.
    if (!_globkinPlace) return;
    engine::GameObject* parent = _globkinPlace->Parent();
    _objectCoroutine =
        engine::Ref(ObjectCoroutine::CreateFor(parent ? parent->Transform() : _globkinPlace->Transform()));
    if (_globkinAttribute)
        _changed = _globkinAttribute->OnGlobkinAttributeChanged.Subscribe(
            [this](SphereObject* globkin, const std::string& key) { GlobkinAttributeChanged(globkin, key); });
    if (auto* registry = PlanetPart<Planet::CountryHandler>(planet))
        _territory = registry->OnRegionTerritoryChanged.Subscribe(
            [this](Countries::ICountry* country, Countries::IRegion*) { TerritoryChanged(country); });
    _selected = _playerCountryHandler->OnPlayerCountrySelected.Subscribe([this](Countries::ICountry* c)
                                                                         { PlayerCountrySelected(c); });
    // Comes last because the copy needs _globkins and _objectCoroutine; GlobkinAttributeChanged
    // returns without doing anything while the latter is empty.
    if (Countries::ICountry* player = _playerCountryHandler->PlayerCountry()) PlayerCountrySelected(player);
}

void PlayerGlobkinTopPanelView::PlayerCountrySelected(Countries::ICountry* country)
{
    _country = country;
    CopyCapital();
}

void PlayerGlobkinTopPanelView::TerritoryChanged(Countries::ICountry* country)
{
    // Only a moved or lost capital of the player's country matters.
    if (!_country || country != _country) return;
    auto capital = _country->Capital();
    // The empty string stands for having no capital. If the copy was made for "A" and the capital
    // is still "A", gaining or losing another region changes nothing; a move to "B" or the loss of
    // the last region differs and goes on to CopyCapital.
    if ((capital ? capital->Key() : std::string()) != _capitalKey) CopyCapital();
}

void PlayerGlobkinTopPanelView::CopyCapital()
{
    auto capital = _country ? _country->Capital() : nullptr;
    // Kept for TerritoryChanged, which compares the capital's key with it to tell a move from
    // other territory changes.
    _capitalKey = capital ? capital->Key() : std::string();
    SphereObject* globkin =
        capital && _globkins ? _globkins->GetCapitalGlobkinTransform(_country->Key()) : nullptr;
    if (globkin)
    {
        // Takes the same path as a dress change, so both kinds of request share one delay and
        // replace each other.
        GlobkinAttributeChanged(globkin, _country->Key());
        return;
    }
    // A copy still waiting has to be stopped before the place is cleared, or it would fill the
    // place again some frames later.
    if (_objectCoroutine) _objectCoroutine->StopAll();
    ClearPlace();
}

void PlayerGlobkinTopPanelView::ClearPlace()
{
    engine::GameObject* place = _globkinPlace.Get();
    if (!place) return;
    // The children are gathered first, because destroying them while walking the list could change
    // it under the loop.
    std::vector<engine::GameObject*> old;
    for (auto& child : place->Children())
        old.push_back(child.get());
    for (engine::GameObject* child : old)
        _engine->Destroy(child);
}

// Accepts only the player's own country and restarts the copy from the beginning. If face, flag
// and hat arrive in one frame, three routines are started, two of them are stopped, and a single
// copy is made with all three in place.
void PlayerGlobkinTopPanelView::GlobkinAttributeChanged(SphereObject* capitalGlobkin,
                                                        const std::string& countryKey)
{
    Countries::ICountry* player = _playerCountryHandler->PlayerCountry();
    if (!player || player->Key() != countryKey || !capitalGlobkin || !_objectCoroutine) return;
    _objectCoroutine->StopAll();
    _objectCoroutine->StartNew(CopyRoutine(engine::Ref(&capitalGlobkin->Owner())), true);
}

namespace
{
// Sets the layer on the object and on its whole subtree, since each object carries a layer of its
// own.
void SetLayerBelow(engine::GameObject& object, int layer)
{
    object.SetLayer(layer);
    for (auto& child : object.Children())
        SetLayerBelow(*child, layer);
}

// The engine copies an object from its data: what was put on the globkin since (its country's paint, the
// face, the hat) is carried over to the copy here.
void CarryDress(const engine::GameObject& from, engine::GameObject& to, engine::Engine& engine)
{
    auto* source = from.GetComponent<engine::render::Renderer>();
    auto* target = to.GetComponent<engine::render::Renderer>();
    // Both sides need a renderer; an object that only groups others has none, but its children are
    // still visited below.
    if (source && target) target->Materials = source->Materials;
    for (auto& child : from.Children())
    {
        // A taken-off hat loses its name until its destruction; an upgrade mark is the globe's, not dress.
        if (child->Name().empty() || child->Name() == PlayerGlobkinTopPanelView::UPGRADE_INDICATOR) continue;
        // Children are paired by name, so a part that was renamed on the original counts as a new
        // one.
        engine::GameObject* match = to.FindChild(child->Name());
        if (!match)
        {
            // Cloning needs the data an object came from. A child without it is left out together
            // with everything below it.
            if (!child->Source()) continue;
            // The clone starts from its data, so the name and the local placement given at run
            // time are copied by hand.
            match = engine.Clone(*child, &to);
            match->SetName(child->Name());
            const engine::Transform& t = child->Transform();
            match->Transform().SetLocalPosition(t.LocalPosition());
            match->Transform().SetLocalRotation(t.LocalRotation());
            match->Transform().SetLocalScale(t.LocalScale());
        }
        // Runs for fresh clones as well, because their materials and children may also have
        // changed since they were made from data.
        CarryDress(*child, *match, engine);
    }
}
} // namespace

// Waits, clears the place, waits one more frame and then copies. The place and the original can
// both disappear during the waits, so they are held by Ref and tested again before use.
engine::Routine PlayerGlobkinTopPanelView::CopyRoutine(engine::Ref<engine::GameObject> original)
{
    // Let the dressing (face, flag, hat) land on the original first.
    for (int i = 0; i < 3; ++i)
        co_await engine::NextFrame();
    if (!_globkinPlace) co_return;
    ClearPlace();
    co_await engine::NextFrame();
    engine::GameObject* place = _globkinPlace.Get();
    if (!place || !original) co_return;
    engine::GameObject* copy = _engine->Clone(*original.Get(), place);
    CarryDress(*original.Get(), *copy, *_engine);
    engine::Transform& t = copy->Transform();
    // The original's placement belongs to the globe. The copy is reset to no offset, no rotation
    // (the quaternion's first number is w) and unit scale, so that the place alone decides where
    // it stands and how large it is.
    t.SetLocalPosition(glm::vec3(0.f));
    t.SetLocalRotation(glm::quat(1, 0, 0, 0));
    t.SetLocalScale(glm::vec3(1.f));
    // Has to follow CarryDress, or the parts cloned there would stay on their old layer.
    SetLayerBelow(*copy, _globkinLayer);
    // The original may be hidden on the globe at this moment, so the copy and its direct children
    // are switched on explicitly.
    copy->SetActive(true);
    for (auto& child : copy->Children())
        child->SetActive(true);
    // Has to come after the loop, which has just switched on every child, the indicator among
    // them.
    if (engine::GameObject* indicator = copy->FindChild(UPGRADE_INDICATOR)) indicator->SetActive(false);
}
} // namespace Tavrin::Gameplay::Controllers
