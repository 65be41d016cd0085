/*
 * Turns queued raw events into input state that stays fixed for a frame. The Feed calls only
 * append to _queue; BeginFrame, subscribed to the engine's OnBeforeFrame, raises OnPoll, ages last
 * frame's fingers and pinch, applies the queue in order and raises OnFrame. The left mouse button
 * and touches share _fingers and emit pointer events, while a wheel pinch lives in _pinch and its
 * two fingers are computed when asked for. A key press is recorded twice, as a frame number for
 * per-frame code and as a latch for fixed steps, because a frame may run no fixed step or several.
 */
#include "engine/Input.h"

#include "engine/Engine.h"

#include <algorithm>
#include <stdexcept>

namespace engine
{
namespace
{
// clang-format off
const char* const KEY_NAMES[] = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Backspace", "Tab", "Delete", "Home", "End",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// clang-format on
static_assert(std::size(KEY_NAMES) == static_cast<std::size_t>(KeyCode::Count));
} // namespace

KeyCode KeyFromName(std::string_view name)
{
    // Starts after "None", which the final return covers. The match is exact, so "escape" gives
    // None.
    for (std::size_t i = 1; i < std::size(KEY_NAMES); ++i)
        if (name == KEY_NAMES[i]) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

const char* KeyName(KeyCode key)
{
    const auto i = static_cast<std::size_t>(key);
    // Count, a larger value or a negative one (huge once unsigned) reads as "None".
    return i < std::size(KEY_NAMES) ? KEY_NAMES[i] : "None";
}

Input::Input(Engine& engine) : _engine(engine)
{
    // The callback captures this, so an Input must keep its address while subscribed; its copy
    // operations are deleted.
    _frame = engine.OnBeforeFrame.Subscribe([this] { BeginFrame(); });
}

Input& Input::Of(Engine& engine)
{
    return engine.System<Input>();
}
Input* Input::TryOf(Engine& engine)
{
    return engine.TrySystem<Input>();
}
Input& Input::Current()
{
    return Of(Engine::Current());
}

void Input::FeedMouseMove(glm::vec2 position)
{
    _queue.push_back({RawKind::MouseMove, 0, false, position});
}

void Input::FeedMouseButton(MouseButton button, bool down, glm::vec2 position)
{
    _queue.push_back({RawKind::MouseButton, static_cast<int>(button), down, position});
}

void Input::FeedWheel(glm::vec2 position, float notches)
{
    _queue.push_back({RawKind::Wheel, 0, false, position, notches});
}

void Input::FeedTouch(int fingerId, TouchPhase phase, glm::vec2 position)
{
    // The phase travels in the float Value and Apply casts it back; such small whole numbers are
    // exact in a float.
    _queue.push_back({RawKind::Touch, fingerId, false, position, static_cast<float>(phase)});
}

void Input::FeedKey(KeyCode key, bool down)
{
    // _keys has Count entries, so Count itself would index one past the end in Apply.
    if (key != KeyCode::None && key != KeyCode::Count)
        _queue.push_back({RawKind::Key, static_cast<int>(key), down});
}

void Input::FeedText(std::string_view utf8)
{
    Raw raw{RawKind::Text};
    raw.Text = std::string(utf8);
    _queue.push_back(std::move(raw));
}

void Input::ReleaseAll()
{
    // Queued like any event, so it also lets go of presses fed just before it.
    _queue.push_back({RawKind::ReleaseAll});
}

void Input::BeginFrame()
{
    // Raised before the queue is taken, so events fed by its handlers count in this frame.
    OnPoll.Raise();
    _pointerEvents.clear();
    _typed.clear();
    // A finger that ended was visible for one whole frame and is dropped now. The others become
    // Stationary until an event below says otherwise.
    std::erase_if(_fingers, [](const Touch& t)
                  { return t.Phase == TouchPhase::Ended || t.Phase == TouchPhase::Canceled; });
    for (Touch& t : _fingers)
        t.Phase = TouchPhase::Stationary;
    // Cleared before the timeout test, since EndPinch sets it again for the frame about to run.
    // With StartStep 10 the pinch is still alive at step count 13 and ends at 14.
    _pinch.Ended = false;
    const TimeState& time = _engine.Time();
    if (_pinch.Active && time.FixedStepCount - _pinch.StartStep > PINCH_STEPS) EndPinch();

    std::vector<Raw> queue;
    // Taking the whole queue leaves _queue empty, so anything fed from OnFrame waits for the next
    // frame.
    queue.swap(_queue);
    for (const Raw& raw : queue)
        Apply(raw);

    // This frame's number once the engine counts it.
    const long long frame = time.FrameCount + 1;
    _frameNumber = frame;
    for (KeyState& k : _keys)
    {
        // A latch already read at an earlier step count has served its step. One not yet read
        // (ReadStep -1) survives, so a press is not lost when frames pass without a fixed step.
        if (k.Latched && k.ReadStep >= 0 && k.ReadStep < time.FixedStepCount) k.Latched = false;
        // Runs after the expiry above, so a new press arms the latch afresh. Several presses of
        // one key within a frame merge into one.
        if (k.PressPending)
        {
            k.PressPending = false;
            k.DownFrame = frame;
            k.Latched = true;
            k.ReadStep = -1;
        }
    }
    OnFrame.Raise();
}

void Input::Apply(const Raw& raw)
{
    switch (raw.Kind)
    {
    case RawKind::MouseMove:
        _mouse = raw.Position;
        // Without the left button held, a move updates only the position: no finger and no pointer
        // event.
        if (_buttons[0])
        {
            SetFinger(MOUSE_POINTER, TouchPhase::Moved, raw.Position);
            Pointer(PointerEventKind::Move, MOUSE_POINTER, raw.Position);
        }
        break;
    case RawKind::MouseButton:
    {
        _mouse = raw.Position;
        bool& held = _buttons[static_cast<std::size_t>(raw.Id)];
        // A repeated down or up changes nothing, which keeps the Down and Up events in pairs.
        if (held == raw.Down) break;
        held = raw.Down;
        if (raw.Id != static_cast<int>(MouseButton::Left)) break;
        // The wheel pinch ends first, so its Up comes before the Down of the real press.
        if (raw.Down && _pinch.Active) EndPinch();
        SetFinger(MOUSE_POINTER, raw.Down ? TouchPhase::Began : TouchPhase::Ended, raw.Position);
        Pointer(raw.Down ? PointerEventKind::Down : PointerEventKind::Up, MOUSE_POINTER, raw.Position);
        break;
    }
    case RawKind::Wheel:
    {
        _mouse = raw.Position;
        // A wheel during a real press would mix two gestures; the press wins.
        if (RealPressInProgress() || raw.Value == 0.f) break;
        // Another turn during a pinch continues from the distance shown now, so the fingers do not
        // jump. One notch goes from 200 to 240; a second arriving two steps later starts at about
        // 213.3 and aims for 253.3.
        const float from = _pinch.Active ? PinchDistance() : PINCH_START_DISTANCE;
        const float to = std::max(PINCH_MIN_DISTANCE, from + raw.Value * PINCH_PIXELS_PER_NOTCH);
        if (!_pinch.Active)
        {
            _pinch.Active = true;
            // Events are applied before the engine counts the frame, hence the extra one; GetTouch
            // compares this with the counted value.
            _pinch.BeganFrame = _engine.Time().FrameCount + 1;
            _pinch.Center = raw.Position;
            Pointer(PointerEventKind::Down, WHEEL_POINTER, raw.Position, true);
        }
        _pinch.From = from;
        _pinch.To = to;
        // Restarted by every turn, so steady scrolling stays one long pinch with a single Down.
        _pinch.StartStep = _engine.Time().FixedStepCount;
        break;
    }
    case RawKind::Touch:
    {
        const auto phase = static_cast<TouchPhase>(static_cast<int>(raw.Value));
        // Only a live finger counts, so an id that ended earlier in this frame can begin again. A
        // second Began, or a Moved or Ended for an unknown id, is dropped.
        const bool known = std::any_of(_fingers.begin(), _fingers.end(),
                                       [&](const Touch& t) {
                                           return t.FingerId == raw.Id && t.Phase != TouchPhase::Ended &&
                                                  t.Phase != TouchPhase::Canceled;
                                       });
        if (phase == TouchPhase::Began && !known)
        {
            if (_pinch.Active) EndPinch();
            SetFinger(raw.Id, phase, raw.Position);
            Pointer(PointerEventKind::Down, raw.Id, raw.Position);
        }
        else if (phase == TouchPhase::Moved && known)
        {
            SetFinger(raw.Id, phase, raw.Position);
            Pointer(PointerEventKind::Move, raw.Id, raw.Position);
        }
        else if ((phase == TouchPhase::Ended || phase == TouchPhase::Canceled) && known)
        {
            SetFinger(raw.Id, phase, raw.Position);
            Pointer(PointerEventKind::Up, raw.Id, raw.Position);
        }
        break;
    }
    case RawKind::Key:
    {
        KeyState& k = _keys[static_cast<std::size_t>(raw.Id)];
        // A press made while a field has the keys stays the field's, its release included: cleared
        // on release, the latch it left would reach the next fixed step that reads the key.
        if (raw.Down && !k.Held)
        {
            k.PressPending = true;
            k.Typed = _textFocus;
        }
        // A release leaves PressPending alone, so a key pressed and let go between two frames
        // still counts as pressed.
        k.Held = raw.Down;
        break;
    }
    case RawKind::Text:
        _typed += raw.Text;
        break;
    case RawKind::ReleaseAll:
        for (KeyState& k : _keys)
            k.Held = false;
        // Goes through Apply to end the mouse finger and send its Up. It must come before _buttons
        // is cleared, or the button would already look released and nothing would be sent.
        if (_buttons[0]) Apply({RawKind::MouseButton, 0, false, _mouse});
        _buttons = {};
        // Walks a copy because Apply changes _fingers. The mouse finger was ended just above.
        for (const Touch& t : std::vector<Touch>(_fingers))
            if (t.FingerId != MOUSE_POINTER && t.Phase != TouchPhase::Ended &&
                t.Phase != TouchPhase::Canceled)
                Apply({RawKind::Touch, t.FingerId, false, t.Position,
                       static_cast<float>(TouchPhase::Canceled)});
        break;
    }
}

void Input::SetFinger(int id, TouchPhase phase, glm::vec2 position)
{
    // Updates the live entry for this id, or appends one. Ended entries are passed over, so down,
    // up and down within a frame leaves two entries with the same id.
    for (Touch& t : _fingers)
        if (t.FingerId == id && t.Phase != TouchPhase::Ended && t.Phase != TouchPhase::Canceled)
        {
            // A finger that began and moved within one frame still reads as just begun.
            if (!(t.Phase == TouchPhase::Began && phase == TouchPhase::Moved)) t.Phase = phase;
            t.Position = position;
            return;
        }
    _fingers.push_back({id, position, phase});
}

void Input::Pointer(PointerEventKind kind, int id, glm::vec2 position, bool synthetic)
{
    _pointerEvents.push_back({kind, id, position, synthetic});
}

bool Input::RealPressInProgress() const
{
    return std::any_of(_fingers.begin(), _fingers.end(),
                       [](const Touch& t)
                       { return t.Phase != TouchPhase::Ended && t.Phase != TouchPhase::Canceled; });
}

float Input::PinchDistance() const
{
    // The first step still shows the starting distance, so the game sees the fingers before they
    // move. From 200 to 240 the distance is 200 after one step, then about 213.3, 226.7 and 240
    // after four, when BeginFrame ends the pinch.
    const long long steps = _engine.Time().FixedStepCount - _pinch.StartStep;
    const float k = static_cast<float>(std::clamp<long long>(steps - 1, 0, PINCH_STEPS)) / PINCH_STEPS;
    return _pinch.From + (_pinch.To - _pinch.From) * k;
}

void Input::EndPinch()
{
    // Freezes the distance reached, so the Ended fingers appear where they were even when a real
    // press cuts the pinch short.
    _pinch.From = _pinch.To = PinchDistance();
    _pinch.Active = false;
    _pinch.Ended = true;
    Pointer(PointerEventKind::Up, WHEEL_POINTER, _pinch.Center, true);
}

bool Input::SeenByGame(KeyCode key) const
{
    const auto i = static_cast<std::size_t>(key);
    // The range test comes first, which lets GetKey index _keys directly. Typed is rewritten only
    // by a new press, so the key stays hidden after the field loses focus.
    return i < _keys.size() && !_textFocus && !_keys[i].Typed;
}

bool Input::GetKey(KeyCode key) const
{
    return SeenByGame(key) && _keys[static_cast<std::size_t>(key)].Held;
}

bool Input::GetKeyDown(KeyCode key)
{
    return SeenByGame(key) && KeyDown(key);
}

bool Input::GetTextKeyDown(KeyCode key)
{
    return _textFocus && KeyDown(key);
}

bool Input::KeyDown(KeyCode key)
{
    const auto i = static_cast<std::size_t>(key);
    if (i >= _keys.size()) return false;
    KeyState& k = _keys[i];
    const TimeState& time = _engine.Time();
    // Outside fixed steps the answer depends on the frame alone, so every caller in that frame
    // gets the same one.
    if (!time.InFixedStep) return k.DownFrame == _frameNumber;
    if (!k.Latched) return false;
    // The first read stamps the step. Stamped at count 7, later reads at 7 are true as well; a
    // read at 8 drops the latch and returns false.
    if (k.ReadStep < 0) k.ReadStep = time.FixedStepCount;
    if (k.ReadStep == time.FixedStepCount) return true;
    k.Latched = false;
    return false;
}

float Input::GetAxis(std::string_view name) const
{
    auto pair = [this](KeyCode minusA, KeyCode minusB, KeyCode plusA, KeyCode plusB)
    {
        // Two keys for the same side count once and opposite sides cancel, so LeftArrow with D
        // gives 0. Going through GetKey makes the axis 0 while a text field has the keys.
        const float minus = GetKey(minusA) || GetKey(minusB) ? 1.f : 0.f;
        const float plus = GetKey(plusA) || GetKey(plusB) ? 1.f : 0.f;
        return plus - minus;
    };
    if (name == "Horizontal") return pair(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D);
    if (name == "Vertical") return pair(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W);
    throw std::invalid_argument("Input axis " + std::string(name) + " is not set up");
}

glm::vec2 Input::PointerPosition() const
{
    for (const Touch& t : _fingers)
        if (t.FingerId != MOUSE_POINTER) return t.Position;
    return _mouse;
}

int Input::TouchCount() const
{
    // The pinch still counts as two in the frame it ended, so its fingers can be read once as
    // Ended.
    return static_cast<int>(_fingers.size()) + (_pinch.Active || _pinch.Ended ? 2 : 0);
}

Touch Input::GetTouch(int index) const
{
    const int real = static_cast<int>(_fingers.size());
    if (index >= 0 && index < real) return _fingers[static_cast<std::size_t>(index)];
    // Real indices have already returned, so index < real here means a negative one.
    if (index < real || index >= TouchCount()) throw std::out_of_range("No touch " + std::to_string(index));
    // The two fingers sit left and right of the centre: distance 240 around x 400 gives x 280 and
    // 520.
    const float half = PinchDistance() * 0.5f;
    TouchPhase phase = _pinch.Ended                                     ? TouchPhase::Ended
                       : _pinch.BeganFrame == _engine.Time().FrameCount ? TouchPhase::Began
                                                                        : TouchPhase::Moved;
    const bool first = index == real;
    return {first ? WHEEL_FINGER_A : WHEEL_FINGER_B, _pinch.Center + glm::vec2(first ? -half : half, 0.f),
            phase};
}
} // namespace engine
