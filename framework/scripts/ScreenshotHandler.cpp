/*
 * Writes screenshots along two paths. Screen captures queue file names that one routine writes out
 * at the end of the frame, while the store series runs as its own routine. Camera captures point
 * the camera at a render target and save it from the post-render event, one at a time:
 * takeScreenshotOnNextFrame marks the one in progress and _queue holds the rest.
 */
#include "framework/scripts/ScreenshotHandler.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/render/IRenderBackend.h"

#include <ctime>

namespace XAL::Utility
{
ENGINE_REGISTER(ScreenshotHandler, "XAL.Utility.ScreenshotHandler")

ScreenshotHandler* ScreenshotHandler::instance = nullptr;

void ScreenshotHandler::Awake()
{
    instance = this;
    myCamera = GetComponent<engine::render::Camera>();
}

void ScreenshotHandler::OnDestroy()
{
    // A later instance may have taken over the pointer in its own Awake, and it must not be
    // cleared then.
    if (instance == this) instance = nullptr;
}

std::string ScreenshotHandler::FileName(const std::string& suffix)
{
    // The clock's local time already carries the offset, so it is broken down as UTC.
    const std::time_t t = std::chrono::system_clock::to_time_t(engine::Engine::Current().Clock().LocalNow());
    std::tm local{};
    gmtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    // The suffix follows the time directly, so size 1242 by 2208 at 09:30:05 ends in
    // "09-30-051242_2208.png".
    return (engine::Engine::Current().DataDir() / "Screens").string() + "/CameraScreenshot" + stamp + suffix +
           ".png";
}

void ScreenshotHandler::LateUpdate()
{
    if (!engine::Input::Of(GetEngine()).GetKeyDown(engine::KeyCode::K)) return;
    TakeScreenshotApple();
    CaptureScreen(FileName(""));
}

void ScreenshotHandler::TakeScreenshot_Static(int width, int height)
{
    if (instance) instance->CaptureScreen(FileName(std::to_string(width) + "_" + std::to_string(height)));
}

void ScreenshotHandler::CaptureScreen(const std::string& file)
{
    _screenFiles.push_back(file);
    // A writer still waiting for the end of the frame picks up the new name too, so a second one
    // is not needed.
    if (!engine::IsRunning(_screenWriter)) _screenWriter = StartRoutine(WriteScreens());
}

engine::Routine ScreenshotHandler::WriteScreens()
{
    // The whole frame, interface included, exists only once it is drawn.
    co_await engine::EndOfFrame{};
    while (!_screenFiles.empty())
    {
        const std::string file = std::move(_screenFiles.front());
        _screenFiles.pop_front();
        WriteScreen(file);
    }
}

void ScreenshotHandler::WriteScreen(const std::string& file)
{
    engine::render::IRenderBackend* renderer = GetEngine().Renderer();
    if (!renderer)
        engine::Log::Error("No renderer to capture the screen into " + file);
    else if (renderer->SaveScreenshot(file))
        engine::Log::Info("Saved CameraScreenshot.png");
}

void ScreenshotHandler::TakeScreenshotApple()
{
    StartRoutine(AppleSeries());
}

engine::Routine ScreenshotHandler::AppleSeries()
{
    // These sizes go only into the file names; WriteScreen saves the screen at whatever size it
    // has.
    static const int SIZES[][2] = {{1242, 2208}, {1284, 2778}, {1290, 2796}, {2048, 2732}};
    for (const auto& s : SIZES)
    {
        // Each one once its frame is drawn, one a frame.
        co_await engine::EndOfFrame{};
        WriteScreen(FileName(std::to_string(s[0]) + "_" + std::to_string(s[1])));
    }
}

void ScreenshotHandler::TakeScreenshot(int w, int h, const std::string& file)
{
    if (!myCamera) return;
    // The default name is made now, so a queued capture carries the time it was asked for, not the
    // time it was rendered.
    Pending capture{w, h, file.empty() ? FileName(std::to_string(w) + "_" + std::to_string(h)) : file};
    if (takeScreenshotOnNextFrame)
        _queue.push_back(std::move(capture));
    else
        Begin(capture);
}

void ScreenshotHandler::Begin(const Pending& capture)
{
    width = capture.Width;
    height = capture.Height;
    _file = capture.File;
    _target = std::make_shared<engine::render::RenderTarget>(width, height, 16);
    // The camera draws into the target until Capture resets this.
    myCamera->TargetTexture = _target;
    takeScreenshotOnNextFrame = true;
    _postRender = myCamera->OnPostRender.Subscribe([this](engine::render::Camera& c) { Capture(c); });
}

void ScreenshotHandler::Capture(engine::render::Camera& camera)
{
    if (!takeScreenshotOnNextFrame) return;
    takeScreenshotOnNextFrame = false;
    // The pixels must be read before the target is released below.
    const engine::render::Texture image = _target->ReadPixels();
    if (image.SavePng(_file))
        engine::Log::Info("Saved CameraScreenshot.png");
    else
        engine::Log::Error("Cannot write " + _file);
    camera.TargetTexture.reset();
    _target.reset();
    _postRender.Disconnect();
    // Begin reuses the target, file name and connection, so it may run only after they have been
    // cleared above.
    if (!_queue.empty() && myCamera)
    {
        // From the next render on: this one is over for the camera.
        const Pending next = std::move(_queue.front());
        _queue.pop_front();
        Begin(next);
    }
}
} // namespace XAL::Utility
