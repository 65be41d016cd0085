/*
 * Opens an SDL window with an OpenGL context and keeps the engine in step with it. Each pump sorts
 * SDL's queue: quit and window events become calls on the engine, events the input accepts stop
 * there, and the rest reach OnInputEvent. The engine's screen values are filled in at construction
 * and read again whenever the size or display changes. The engine is held by reference, so it must
 * outlive the window.
 */
#include "engine/sdl/SdlWindow.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"

#include <epoxy/gl.h>

namespace engine::sdl
{
SdlWindow::SdlWindow(Engine& engine, const std::string& title, int width, int height) : _engine(engine)
{
    // A constructor that throws never runs its destructor, so each later failure path undoes by
    // hand what was already made.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw WindowError(std::string("cannot start the video system: ") + SDL_GetError());
    // SDL may return null here, which a std::string must not be built from.
    _driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // SDL reads these attributes while creating the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window)
    {
        // Copied before the clean-up, since further SDL calls may replace the error text.
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowError("cannot open the window (" + _driver + "): " + reason);
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context)
    {
        const std::string reason = SDL_GetError();
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowError("cannot make an OpenGL 3.3 context (" + _driver + "): " + reason);
    }
    SDL_GL_MakeCurrent(_window, _context);
    Log::Info(Format("Window {0}x{1} on {2}, {3}", width, height, _driver,
                     reinterpret_cast<const char*>(glGetString(GL_RENDERER))));
    _input = std::make_unique<SdlInput>(Input::Of(engine), _window);
    UpdateScreen();
}

SdlWindow::~SdlWindow()
{
    // The context goes before its window, and both before the video system they depend on.
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int SdlWindow::DrawableWidth() const
{
    // Counted in pixels, not window points: at a scale of 2, a window 540 points wide gives 1080.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return w;
}

int SdlWindow::DrawableHeight() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return h;
}

void SdlWindow::UpdateScreen()
{
    auto& screen = _engine.Screen();
    screen.Width = DrawableWidth();
    screen.Height = DrawableHeight();
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(_window);
    // SDL reports 0 when the display does not say.
    screen.RefreshRate =
        display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? float(mode.refresh_rate) : 0.0f;
    // An unknown density leaves the earlier Dpi standing, whereas an unknown refresh rate is
    // written as 0.
    float ddpi = 0;
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        screen.Dpi = ddpi;
}

void SdlWindow::PumpEvents()
{
    SDL_Event e;
    while (SDL_PollEvent(&e))
    {
        if (e.type == SDL_QUIT)
        {
            _engine.RequestQuit();
            continue;
        }
        if (e.type == SDL_WINDOWEVENT)
        {
            switch (e.window.event)
            {
            case SDL_WINDOWEVENT_CLOSE:
                _engine.RequestQuit();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                _engine.SetFocused(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Key and button releases may go to another window from now on, so what is held is
                // let go here.
                _input->ReleaseAll();
                _engine.SetFocused(false);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                _minimised = true;
                _engine.SetPaused(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                // SDL also sends RESTORED when a maximised window returns to normal size; the flag
                // limits resuming to a pause that minimising began.
                if (_minimised)
                {
                    _minimised = false;
                    _engine.SetPaused(false);
                }
                break;
            // One resize can send several of these; UpdateScreen reads the current values afresh,
            // so repeats do no harm.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
            case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                UpdateScreen();
                break;
            default:
                break;
            }
            continue;
        }
        if (_input->Handle(e)) continue;
        // Calling an empty std::function throws, hence the test for a listener.
        if (OnInputEvent) OnInputEvent(e);
    }
}

void SdlWindow::Present()
{
    SDL_GL_SwapWindow(_window);
}

void SdlWindow::SetVsync(bool on)
{
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}
} // namespace engine::sdl
