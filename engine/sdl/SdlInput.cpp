/*
 * Turns SDL window events into calls on the engine's input object. Handle picks the case by event
 * type, converts key symbols through KeyOf and mouse positions through ToScreen, then feeds the
 * result on. It returns true for an event it consumed and false for one it passed over, with
 * nothing fed.
 */
#include "engine/sdl/SdlInput.h"

namespace engine::sdl
{
// Works on the key symbol, which follows the keyboard layout rather than the physical position.
// None means the key has no mapping.
KeyCode SdlInput::KeyOf(SDL_Keycode key)
{
    // The three ranges map by offset, so KeyCode must keep its letters, digits and F1 to F12
    // consecutive: SDLK_c lies 2 after SDLK_a and becomes A + 2.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(int(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(int(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(int(KeyCode::F1) + (key - SDLK_F1));
    switch (key)
    {
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_ESCAPE:
        return KeyCode::Escape;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_DELETE:
        return KeyCode::Delete;
    case SDLK_HOME:
        return KeyCode::Home;
    case SDLK_END:
        return KeyCode::End;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    case SDLK_RALT:
        return KeyCode::RightAlt;
    default:
        return KeyCode::None;
    }
}

// Scales window coordinates to drawable pixels, which differ on high-density displays: with a
// window 800 wide and a drawable 1600 wide, x = 100 becomes 200.
glm::vec2 SdlInput::ToScreen(int x, int y) const
{
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(_window, &w, &h);
    SDL_GL_GetDrawableSize(_window, &dw, &dh);
    // A zero size on either side gives a factor of 1, which avoids dividing by zero or collapsing
    // positions to 0.
    const float sx = w > 0 && dw > 0 ? float(dw) / float(w) : 1.f;
    const float sy = h > 0 && dh > 0 ? float(dh) / float(h) : 1.f;
    return {float(x) * sx, float(y) * sy};
}

bool SdlInput::Handle(const SDL_Event& e)
{
    switch (e.type)
    {
    case SDL_MOUSEMOTION:
        _input.FeedMouseMove(ToScreen(e.motion.x, e.motion.y));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        MouseButton button = MouseButton::Left;
        if (e.button.button == SDL_BUTTON_RIGHT)
            button = MouseButton::Right;
        else if (e.button.button == SDL_BUTTON_MIDDLE)
            button = MouseButton::Middle;
        else if (e.button.button != SDL_BUTTON_LEFT)
            return false;
        _input.FeedMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, ToScreen(e.button.x, e.button.y));
        return true;
    }
    case SDL_MOUSEWHEEL:
    {
        float notches = e.wheel.preciseY != 0.f ? e.wheel.preciseY : float(e.wheel.y);
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        // A purely horizontal scroll ends here, since only the vertical amount is read.
        if (notches == 0.f) return false;
        // The wheel event carries no position: the pinch centres on the cursor.
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        _input.FeedWheel(ToScreen(x, y), notches);
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        // Auto-repeat is not a new press.
        if (e.key.repeat) return true;
        const KeyCode key = KeyOf(e.key.keysym.sym);
        if (key == KeyCode::None) return false;
        _input.FeedKey(key, e.type == SDL_KEYDOWN);
        return true;
    }
    case SDL_TEXTINPUT:
        _input.FeedText(e.text.text);
        return true;
    default:
        return false;
    }
}
} // namespace engine::sdl
