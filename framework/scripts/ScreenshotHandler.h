#pragma once
// A developer tool on the main camera for store pictures: writes PNGs under the data folder's "Screens/",
// of the whole screen (K and the store-size series) or of the camera alone rendered at a given size.
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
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

    // The screen as drawn at the end of this frame, interface included; the size only names the file.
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
    void CaptureScreen(const std::string& file);
    engine::Routine WriteScreens();
    engine::Routine AppleSeries();
    void WriteScreen(const std::string& file);
    void Capture(engine::render::Camera& camera);
    std::deque<Pending> _queue;
    std::deque<std::string> _screenFiles;
    engine::RoutineHandle _screenWriter;
    std::shared_ptr<engine::render::RenderTarget> _target;
    std::string _file;
    engine::ScopedConnection _postRender;
};
} // namespace XAL::Utility
