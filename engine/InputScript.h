#pragma once
// Scripted input for headless runs: a JSON list of timed actions in screen pixels, fed through the
// same Input calls a window backend makes.
//   [{"at": 1.0, "tap": [270, 480]},
//    {"at": 2.0, "drag": {"from": [100, 100], "to": [300, 100], "seconds": 0.5}},
//    {"at": 3.0, "pinch": {"center": [270, 480], "from": 200, "to": 100, "seconds": 0.3}},
//    {"at": 4.0, "key": "Escape"},
//    {"at": 4.5, "wheel": {"at": [270, 480], "notches": 1}},
//    {"at": 5.0, "text": "Hello"},
//    {"at": 6.0, "expect": {...}}]
// "at" is seconds of unscaled game time. Times and durations are finite, from 0 to MAX_SECONDS;
// every other number is a finite float. Expectations are handed to whoever runs the script, who
// may check their bodies when the script is parsed.
#include "engine/Event.h"

#include <glm/vec2.hpp>

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine
{
class Engine;
class Input;

// A script that is refused when it is read: the message names the file and the action.
class ScriptError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class InputScript
{
public:
    static constexpr double TAP_SECONDS = 0.05;
    // Longest time or duration a script may name: a day.
    static constexpr double MAX_SECONDS = 24 * 60 * 60;

    // Why an expectation's body is not one the runner can check; empty when it is good.
    using ExpectCheck = std::function<std::string(const nlohmann::json&)>;

    // Throws ScriptError naming the source and the entry when the script cannot be read or is
    // malformed (an expectation too, when check refuses it).
    static InputScript Parse(const nlohmann::json& json, const std::string& source,
                             const ExpectCheck& check = {});
    static InputScript Load(const std::string& path, const ExpectCheck& check = {});

    InputScript() = default;
    InputScript(InputScript&&) = default;
    InputScript& operator=(InputScript&&) = default;

    // Starts feeding the engine's input at the start of every frame.
    void Attach(Engine& engine);
    bool Finished() const;
    // When the last action ends.
    double Duration() const;

    // Raised at an expectation's time with its body.
    Event<const nlohmann::json&> OnExpect;

private:
    enum class Kind
    {
        Tap,
        Drag,
        Pinch,
        Key,
        Wheel,
        Text,
        Expect,
    };
    struct Action
    {
        Kind What = Kind::Tap;
        double At = 0;
        double Seconds = 0;
        glm::vec2 From{0.f};
        glm::vec2 To{0.f};
        float DistanceFrom = 0, DistanceTo = 0;
        int Key = 0;
        std::string Text;
        nlohmann::json Body;
        bool Started = false;
        bool Ended = false;
    };

    void Poll(Engine& engine, Input& input);
    static void Place(Input& input, const Action& a, float t, int phase);

    std::vector<Action> _actions;
    ScopedConnection _poll;
};
} // namespace engine
