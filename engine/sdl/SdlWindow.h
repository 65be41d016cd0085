#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context, opening in portrait and resizable. It keeps the
// engine's screen size and refresh rate current and passes close, focus and minimise on as the engine's
// quit, focus and pause; mouse, wheel, keys and typing go to the engine's input.
#include "engine/sdl/SdlInput.h"

#include <SDL2/SDL.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine
{
class Engine;
}

namespace engine::sdl
{
class WindowError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class SdlWindow
{
public:
    static constexpr int DEFAULT_WIDTH = 540;
    static constexpr int DEFAULT_HEIGHT = 960;

    // Throws WindowError with SDL's reason when the window or the context cannot be made.
    SdlWindow(Engine& engine, const std::string& title, int width = DEFAULT_WIDTH,
              int height = DEFAULT_HEIGHT);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Handles pending window and input events; anything else goes to the listener.
    void PumpEvents();
    void Present();
    void SetVsync(bool on);
    int DrawableWidth() const;
    int DrawableHeight() const;
    const std::string& VideoDriver() const { return _driver; }
    SDL_Window* Handle() const { return _window; }

    std::function<void(const SDL_Event&)> OnInputEvent;

private:
    void UpdateScreen();

    Engine& _engine;
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    std::string _driver;
    std::unique_ptr<SdlInput> _input;
    bool _minimised = false;
};
} // namespace engine::sdl
