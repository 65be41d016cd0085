#pragma once
// The perspective / orthographic toggle: its button, the V key, the button's sprite per view and the
// skybox scale per view.
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "framework/camera/CameraController.h"

#include <memory>
#include <vector>

namespace Tavrin::Gameplay::CameraSystem
{
class CameraViewComponent : public ICameraComponentInit, public ICameraComponentUpdate
{
    ENGINE_TYPE(CameraViewComponent, engine::Reflected)
public:
    static constexpr float SKYBOX_SCALE = 50;

    void BindFields(engine::FieldReader& r) override;
    void Init(CameraController* cameraSystem) override;
    void Update(float delta, CameraController* cameraSystem) override;

    void ChangeView();
    void SetOrthographic(bool orthographic);
    void UpdateImage();

    // Scene wiring done in code.
    void SetButton(engine::ui::Button* button) { _changeButton = button; }
    void SetSprites(std::vector<std::shared_ptr<const engine::ui::Sprite>> sprites)
    {
        _sprite = std::move(sprites);
    }
    void SetSkybox(engine::GameObject* skybox, float orthographicFactor)
    {
        _skybox = skybox;
        _skybomod = orthographicFactor;
    }

private:
    engine::Ref<engine::ui::Button> _changeButton;
    // 0 shown in perspective, 1 in orthographic view.
    std::vector<std::shared_ptr<const engine::ui::Sprite>> _sprite;
    engine::Ref<engine::GameObject> _skybox;
    float _skybomod = 1;
    CameraController* _cameraSystem = nullptr;
    engine::ConnectionBag _connections;
};
} // namespace Tavrin::Gameplay::CameraSystem
