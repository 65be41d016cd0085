#pragma once
// A developer tool on the main camera for store pictures: renders the camera into a render target and
// writes PNGs under the data folder's "Screens/".
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"

#include <deque>
#include <memory>
#include <string>

namespace XAL::Utility
{
class ScreenshotHandler : public engine::Component
{
    ENGINE_TYPE(ScreenshotHandler, engine::Component)
public:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // The screen-sized capture, with the size only in the file's name.
    static void TakeScreenshot_Static(int width, int height);
    // The store sizes one after another, a frame apart.
    void TakeScreenshotApple();
    // Renders the camera at this size on its next render and writes the file. A capture asked for while
    // one is pending follows on the render after, so none overwrites another.
    void TakeScreenshot(int width, int height, const std::string& file = {});
    // Data folder + "/Screens/CameraScreenshot" + local time (+ "W_H" when sized) + ".png".
    static std::string FileName(const std::string& suffix);

    static ScreenshotHandler* instance;
    engine::Ref<engine::render::Camera> myCamera;
    bool takeScreenshotOnNextFrame = false;
    int width = 0;
    int height = 0;

private:
    struct Pending
    {
        int Width = 0;
        int Height = 0;
        std::string File;
    };
    void Begin(const Pending& capture);
    void Capture(engine::render::Camera& camera);
    std::deque<Pending> _queue;
    std::shared_ptr<engine::render::RenderTarget> _target;
    std::string _file;
    engine::ScopedConnection _postRender;
};
} // namespace XAL::Utility
