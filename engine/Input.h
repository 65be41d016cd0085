#pragma once
// Input state for one engine, read once per frame. Backends (the window, the script player, tests)
// feed raw events through the Feed* calls at any time; the engine's frame start applies them in
// order, so every component sees the same state for the whole frame.
//
// Positions are window pixels, y down from the top-left corner. On the desktop the left mouse
// button is one finger. A wheel turn becomes a short two-finger press around the cursor whose
// distance changes over a few fixed steps, so the camera sees a pinch and the press ends with two
// fingers seen (never a tap).
#include "engine/Event.h"

#include <glm/vec2.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{
class Engine;

enum class KeyCode
{
    None,
    // clang-format off
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, Delete, Home, End,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    // clang-format on
    Count
};

// "Escape", "Space", "A", "Alpha1", "LeftShift", ...; None for an unknown name.
KeyCode KeyFromName(std::string_view name);
const char* KeyName(KeyCode key);

enum class MouseButton
{
    Left,
    Right,
    Middle,
};

enum class TouchPhase
{
    Began,
    Moved,
    Stationary,
    Ended,
    Canceled,
};

struct Touch
{
    int FingerId = 0;
    glm::vec2 Position{0.f};
    TouchPhase Phase = TouchPhase::Began;
};

enum class PointerEventKind
{
    Down,
    Move,
    Up,
};

// What the interface sees: one press per finger, the mouse, or a wheel pinch (Synthetic).
struct PointerEvent
{
    PointerEventKind Kind = PointerEventKind::Down;
    int PointerId = 0;
    glm::vec2 Position{0.f};
    bool Synthetic = false;
};

class Input
{
public:
    static constexpr int MOUSE_POINTER = -1;
    static constexpr int WHEEL_POINTER = -2;
    static constexpr int WHEEL_FINGER_A = 1000;
    static constexpr int WHEEL_FINGER_B = 1001;
    static constexpr float PINCH_START_DISTANCE = 200.f;
    static constexpr float PINCH_PIXELS_PER_NOTCH = 40.f;
    static constexpr float PINCH_MIN_DISTANCE = 20.f;
    // Fixed steps over which a wheel pinch changes its distance; it ends one step later.
    static constexpr int PINCH_STEPS = 3;

    explicit Input(Engine& engine);
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    static Input& Of(Engine& engine);
    static Input* TryOf(Engine& engine);
    static Input& Current();

    // Feeding.
    void FeedMouseMove(glm::vec2 position);
    void FeedMouseButton(MouseButton button, bool down, glm::vec2 position);
    void FeedWheel(glm::vec2 position, float notches); // positive: away from the player (zoom in)
    // Began, Moved, Ended or Canceled.
    void FeedTouch(int fingerId, TouchPhase phase, glm::vec2 position);
    void FeedKey(KeyCode key, bool down);
    void FeedText(std::string_view utf8);
    // The window lost focus: every key and press is let go.
    void ReleaseAll();

    // Keys. A press is seen by GetKeyDown during the frame it arrives, and in fixed steps from the
    // first fixed step that reads it through the end of that step, even when that is frames later.
    // While a text field has the keys these see nothing, and a key pressed then stays unseen until
    // it is let go: what is typed goes to the field only.
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key);
    // "Horizontal" (left/right arrows, A/D) and "Vertical" (up/down arrows, W/S), -1..1.
    float GetAxis(std::string_view name) const;

    // The focused text field takes the keys (the interface sets this) and reads its editing keys here.
    void SetTextFocus(bool focused) { _textFocus = focused; }
    bool TextFocus() const { return _textFocus; }
    bool GetTextKeyDown(KeyCode key);

    bool GetMouseButton(MouseButton button) const { return _buttons[static_cast<int>(button)]; }
    glm::vec2 MousePosition() const { return _mouse; }
    // The first finger's position, else the mouse.
    glm::vec2 PointerPosition() const;
    int TouchCount() const;
    Touch GetTouch(int index) const;
    bool PinchActive() const { return _pinch.Active; }

    const std::string& TypedText() const { return _typed; }
    const std::vector<PointerEvent>& PointerEvents() const { return _pointerEvents; }

    Event<> OnPoll;  // start of the frame, before anything is applied: feed here
    Event<> OnFrame; // after this frame's input is applied: the interface dispatches here

private:
    enum class RawKind
    {
        MouseMove,
        MouseButton,
        Wheel,
        Touch,
        Key,
        Text,
        ReleaseAll,
    };
    struct Raw
    {
        Raw(RawKind kind, int id = 0, bool down = false, glm::vec2 position = {}, float value = 0.f)
            : Kind(kind), Id(id), Down(down), Position(position), Value(value)
        {
        }
        RawKind Kind;
        int Id = 0;
        bool Down = false;
        glm::vec2 Position{0.f};
        float Value = 0.f;
        std::string Text;
    };
    struct KeyState
    {
        bool Held = false;
        bool PressPending = false;
        long long DownFrame = -1;
        bool Latched = false;
        long long ReadStep = -1;
        bool Typed = false; // the last press came while a text field had the keys
    };
    struct Pinch
    {
        bool Active = false;
        bool Ended = false; // ended this frame: its fingers show as Ended once
        long long BeganFrame = -1;
        long long StartStep = 0;
        glm::vec2 Center{0.f};
        float From = 0.f;
        float To = 0.f;
    };

    void BeginFrame();
    void Apply(const Raw& raw);
    void SetFinger(int id, TouchPhase phase, glm::vec2 position);
    void Pointer(PointerEventKind kind, int id, glm::vec2 position, bool synthetic = false);
    bool RealPressInProgress() const;
    float PinchDistance() const;
    void EndPinch();
    bool KeyDown(KeyCode key);
    bool SeenByGame(KeyCode key) const;

    Engine& _engine;
    ScopedConnection _frame;
    std::vector<Raw> _queue;
    std::array<KeyState, static_cast<std::size_t>(KeyCode::Count)> _keys{};
    std::array<bool, 3> _buttons{};
    glm::vec2 _mouse{0.f};
    std::vector<Touch> _fingers; // real fingers and the mouse finger
    Pinch _pinch;
    std::string _typed;
    std::vector<PointerEvent> _pointerEvents;
    long long _frameNumber = 0; // the frame this input belongs to
    bool _textFocus = false;
};
} // namespace engine
