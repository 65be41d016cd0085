#pragma once
// Turns SDL's mouse, wheel, keyboard and text events into the engine's input: the left button is one
// finger, a wheel notch a pinch step, positions go from window points to drawable pixels (the screen the
// engine and the canvases measure in), which differ on high-density displays.
#include "engine/Input.h"

#include <SDL2/SDL.h>

namespace engine::sdl
{
class SdlInput
{
public:
    SdlInput(Input& input, SDL_Window* window) : _input(input), _window(window) {}

    // True when the event was input and went to the engine.
    bool Handle(const SDL_Event& e);
    // The window lost focus: nothing stays held.
    void ReleaseAll() { _input.ReleaseAll(); }

    // The engine's key for an SDL key (layout-aware: "W" is where the layout puts it); None for others.
    static KeyCode KeyOf(SDL_Keycode key);

private:
    glm::vec2 ToScreen(int x, int y) const;

    Input& _input;
    SDL_Window* _window;
};
} // namespace engine::sdl
