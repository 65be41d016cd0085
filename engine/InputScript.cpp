/*
 * Replays a JSON list of timed actions into an engine's Input. Parse validates the whole list up
 * front and sorts it by start time; Attach then subscribes Poll to Input's OnPoll, so whatever is
 * fed takes effect in the frame about to run. An action goes from waiting to Started to Ended, and
 * those that press something go down in one poll and up in a later one. Place turns taps and drags
 * into left-button events and a pinch into two touches.
 */
#include "engine/InputScript.h"

#include "engine/Engine.h"
#include "engine/Input.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace engine
{
namespace
{
// A number that stays finite as a float (1e39 would become infinity).
float Finite(const nlohmann::json& j, const std::string& what)
{
    // The finite test comes after the narrowing, because a value can be finite as a double and not
    // as a float.
    if (!j.is_number()) throw std::runtime_error(what + " is not a number");
    const float f = static_cast<float>(j.get<double>());
    if (!std::isfinite(f)) throw std::runtime_error(what + " is out of range");
    return f;
}

glm::vec2 Point(const nlohmann::json& j)
{
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw std::runtime_error("a point is [x, y]");
    return {Finite(j[0], "a point's x"), Finite(j[1], "a point's y")};
}

float Number(const nlohmann::json& j, const char* name)
{
    if (!j.contains(name) || !j[name].is_number())
        throw std::runtime_error(std::string("needs a number \"") + name + "\"");
    return Finite(j[name], std::string("\"") + name + "\"");
}

// A time or a duration: finite and at most MAX_SECONDS, so every run ends.
double Seconds(const nlohmann::json& j, const char* name)
{
    if (!j.contains(name) || !j[name].is_number())
        throw std::runtime_error(std::string("needs a number \"") + name + "\"");
    const double d = j[name].get<double>();
    // Only the upper end is tested here. Negative values pass through to the caller: "at" refuses
    // them, durations are raised to 0.
    if (!std::isfinite(d) || d > InputScript::MAX_SECONDS)
        throw std::runtime_error(std::string("\"") + name + "\" is not a time from 0 to " +
                                 std::to_string(static_cast<long long>(InputScript::MAX_SECONDS)) +
                                 " seconds");
    return d;
}
} // namespace

InputScript InputScript::Parse(const nlohmann::json& json, const std::string& source,
                               const ExpectCheck& check)
{
    if (!json.is_array()) throw ScriptError("The input script " + source + " is not a list of actions");
    InputScript script;
    for (std::size_t i = 0; i < json.size(); ++i)
    {
        const nlohmann::json& e = json[i];
        // Everything thrown for one action is caught below and reported with its position counted
        // from 1, so the first entry is action 1.
        try
        {
            if (!e.is_object()) throw std::runtime_error("an action is an object");
            Action a;
            a.At = Seconds(e, "at");
            if (a.At < 0) throw std::runtime_error("\"at\" is negative");
            // The first key found in this order decides the kind: an action with both "tap" and
            // "drag" is a tap.
            if (e.contains("tap"))
            {
                a.What = Kind::Tap;
                // With both ends equal, Place gives the same point for any t.
                a.From = a.To = Point(e["tap"]);
                a.Seconds = TAP_SECONDS;
            }
            else if (e.contains("drag"))
            {
                a.What = Kind::Drag;
                a.From = Point(e["drag"].at("from"));
                a.To = Point(e["drag"].at("to"));
                // A duration of 0 still takes two polls: down in the first, up in the next.
                a.Seconds = std::max(0.0, Seconds(e["drag"], "seconds"));
            }
            else if (e.contains("pinch"))
            {
                a.What = Kind::Pinch;
                // Place reads the centre from From; the finger distances are kept apart in
                // DistanceFrom and DistanceTo.
                a.From = a.To = Point(e["pinch"].at("center"));
                a.DistanceFrom = Number(e["pinch"], "from");
                a.DistanceTo = Number(e["pinch"], "to");
                a.Seconds = std::max(0.0, Seconds(e["pinch"], "seconds"));
            }
            else if (e.contains("key"))
            {
                a.What = Kind::Key;
                const std::string name = e["key"].get<std::string>();
                a.Key = static_cast<int>(KeyFromName(name));
                if (a.Key == static_cast<int>(KeyCode::None)) throw std::runtime_error("unknown key " + name);
                a.Seconds = TAP_SECONDS;
            }
            else if (e.contains("wheel"))
            {
                a.What = Kind::Wheel;
                a.From = Point(e["wheel"].at("at"));
                // Poll passes DistanceFrom to FeedWheel as the number of notches.
                a.DistanceFrom = Number(e["wheel"], "notches");
            }
            else if (e.contains("text"))
            {
                a.What = Kind::Text;
                a.Text = e["text"].get<std::string>();
            }
            else if (e.contains("expect"))
            {
                a.What = Kind::Expect;
                a.Body = e["expect"];
                // Checked while parsing, so a malformed expectation stops the script before any
                // input is played. The check is optional, and a non-empty result is its error
                // text.
                if (check)
                    if (const std::string error = check(a.Body); !error.empty())
                        throw std::runtime_error(error);
            }
            else
                throw std::runtime_error("no tap, drag, pinch, key, wheel, text or expect");
            script._actions.push_back(std::move(a));
        }
        catch (const std::exception& ex)
        {
            throw ScriptError("The input script " + source + ", action " + std::to_string(i + 1) + ": " +
                              ex.what());
        }
    }
    // Stable, so actions with the same time keep their order in the list; Poll feeds them in that
    // order.
    std::stable_sort(script._actions.begin(), script._actions.end(),
                     [](const Action& l, const Action& r) { return l.At < r.At; });
    return script;
}

InputScript InputScript::Load(const std::string& path, const ExpectCheck& check)
{
    std::error_code ec;
    // A folder opens as a stream and only fails on the first read, with a message naming no file.
    if (std::filesystem::is_directory(path, ec))
        throw ScriptError("Cannot read the input script " + path + ": it is a folder");
    std::ifstream in(path);
    if (!in) throw ScriptError("Cannot read the input script " + path);
    nlohmann::json j;
    try
    {
        // With exceptions off, bad syntax gives a discarded value, tested below. The catch is for
        // failures of the stream itself.
        j = nlohmann::json::parse(in, nullptr, false);
    }
    catch (const std::ios_base::failure& e)
    {
        throw ScriptError("Cannot read the input script " + path + ": " + e.what());
    }
    if (j.is_discarded()) throw ScriptError("The input script " + path + " is not valid JSON");
    return Parse(j, path, check);
}

void InputScript::Attach(Engine& engine)
{
    // The callback keeps this script's address and references to the engine and its Input. Attach
    // the script only once it is in its final place, and keep all three alive while subscribed.
    Input& input = Input::Of(engine);
    _poll = input.OnPoll.Subscribe([this, &engine, &input] { Poll(engine, input); });
}

bool InputScript::Finished() const
{
    // True for an empty script.
    return std::all_of(_actions.begin(), _actions.end(), [](const Action& a) { return a.Ended; });
}

double InputScript::Duration() const
{
    double end = 0;
    for (const Action& a : _actions)
        end = std::max(end, a.At + a.Seconds);
    // The latest planned end, or 0 for an empty script. The last release comes with the first poll
    // at or after it, so a run has to go on slightly longer.
    return end;
}

// phase: 0 begins, 1 moves, 2 ends.
void InputScript::Place(Input& input, const Action& a, float t, int phase)
{
    if (a.What == Kind::Drag || a.What == Kind::Tap)
    {
        const glm::vec2 p = a.From + (a.To - a.From) * t;
        if (phase == 0)
            input.FeedMouseButton(MouseButton::Left, true, p);
        else if (phase == 1)
            input.FeedMouseMove(p);
        else
        {
            // The move comes before the release so a drag reports reaching its end point, since
            // the last in-between position usually falls short of it.
            input.FeedMouseMove(p);
            input.FeedMouseButton(MouseButton::Left, false, p);
        }
        return;
    }
    // Going from 100 to 300 at t 0.5 gives a distance of 200, so around x 400 the fingers are at
    // 300 and 500.
    const float half = (a.DistanceFrom + (a.DistanceTo - a.DistanceFrom) * t) * 0.5f;
    const TouchPhase touch = phase == 0   ? TouchPhase::Began
                             : phase == 1 ? TouchPhase::Moved
                                          : TouchPhase::Ended;
    input.FeedTouch(0, touch, a.From - glm::vec2(half, 0));
    input.FeedTouch(1, touch, a.From + glm::vec2(half, 0));
}

void InputScript::Poll(Engine& engine, Input& input)
{
    // The time at the start of the frame about to run.
    const double now = engine.Time().UnscaledTime + 1e-6;
    for (std::size_t i = 0; i < _actions.size(); ++i)
    {
        Action& a = _actions[i];
        // The small amount added to now absorbs rounding in the summed frame times: an action at
        // 0.1 starts when the clock reads 0.0999999.
        if (a.Ended || now < a.At) continue;
        const bool continuous = a.What == Kind::Tap || a.What == Kind::Drag || a.What == Kind::Pinch;
        if (!a.Started)
        {
            a.Started = true;
            switch (a.What)
            {
            case Kind::Key:
                input.FeedKey(static_cast<KeyCode>(a.Key), true);
                break;
            case Kind::Wheel:
                input.FeedWheel(a.From, a.DistanceFrom);
                a.Ended = true;
                break;
            case Kind::Text:
                input.FeedText(a.Text);
                a.Ended = true;
                break;
            case Kind::Expect:
                // Set before the handlers run, so one that asks Finished sees this expectation as
                // done.
                a.Ended = true;
                OnExpect.Raise(nlohmann::json(a.Body));
                break;
            default:
                Place(input, a, 0.f, 0);
                break;
            }
            // A press always lasts into a later frame, so its release is a separate event.
            continue;
        }
        // If a long frame skips the whole span, the action still gets its down and, one poll
        // later, its up, with no moves between. The division further down cannot be by zero: it is
        // reached only when now lies before end, so Seconds is positive. A drag at 2 lasting 4
        // seconds, polled at 3, gives t of about 0.25.
        const double end = a.At + a.Seconds;
        if (now >= end)
        {
            a.Ended = true;
            if (a.What == Kind::Key)
                input.FeedKey(static_cast<KeyCode>(a.Key), false);
            else if (continuous)
                Place(input, a, 1.f, 2);
        }
        else if (continuous && a.What != Kind::Tap)
            Place(input, a, static_cast<float>((now - a.At) / a.Seconds), 1);
    }
}
} // namespace engine
