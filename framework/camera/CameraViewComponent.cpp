/*
 * Switches the rig's camera between perspective and orthographic from a button or a key, then
 * matches the button's sprite and the skybox's size to the view.
 */
#include "framework/camera/CameraViewComponent.h"

#include "engine/Input.h"
#include "engine/ui/Image.h"

#include <string>

ENGINE_REGISTER(Tavrin::Gameplay::CameraSystem::CameraViewComponent,
                "Tavrin.Gameplay.CameraSystem.CameraViewComponent")

namespace Tavrin::Gameplay::CameraSystem
{
void CameraViewComponent::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_changeButton", _changeButton);
    std::vector<std::string> sprites;
    r.Field("_sprite", sprites);
    // An empty list keeps the sprites already set. The store is checked before the clear, so a
    // missing store leaves them in place too.
    if (!sprites.empty())
    {
        if (!r.Context() || !r.Context()->AssetStore)
            throw engine::FieldError("no asset store to load the view sprites");
        _sprite.clear();
        for (const std::string& path : sprites)
            _sprite.push_back(engine::ui::LoadSprite(*r.Context()->AssetStore, path));
    }
    r.Field("_skybox", _skybox);
    r.Field("_skybomod", _skybomod);
}

void CameraViewComponent::Init(CameraController* cameraSystem)
{
    _cameraSystem = cameraSystem;
    if (auto* button = _changeButton.Get())
        _connections += button->OnClick.Subscribe([this] { ChangeView(); });
}

void CameraViewComponent::Update(float /*delta*/, CameraController* /*cameraSystem*/)
{
    if (engine::Input::Current().GetKeyDown(engine::KeyCode::V)) ChangeView();
}

void CameraViewComponent::ChangeView()
{
    // The camera's own flag is the only record of the view, so the toggle starts from the actual
    // view even after other code has changed it.
    SetOrthographic(!_cameraSystem->Camera().Orthographic);
}

void CameraViewComponent::SetOrthographic(bool orthographic)
{
    _cameraSystem->Camera().Orthographic = orthographic;
    UpdateImage();
}

void CameraViewComponent::UpdateImage()
{
    const bool orthographic = _cameraSystem->Camera().Orthographic;
    // With fewer than two sprites the orthographic view leaves the button's image as it is.
    const std::size_t index = orthographic ? 1 : 0;
    if (auto* button = _changeButton.Get())
        if (auto* image = button->GetComponent<engine::ui::Image>(); image && index < _sprite.size())
            image->SetSprite(_sprite[index]);
    // A _skybomod of 0.5 gives a scale of 25 in orthographic view; the default of 1 keeps 50 in
    // both.
    if (auto* skybox = _skybox.Get())
        skybox->Transform().SetLocalScale(glm::vec3(orthographic ? _skybomod * SKYBOX_SCALE : SKYBOX_SCALE));
}
} // namespace Tavrin::Gameplay::CameraSystem
