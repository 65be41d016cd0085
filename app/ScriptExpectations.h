#pragma once
// What a scenario script may check while it runs, by object path ("Canvas/Panel/Toggle"):
//   {"active": PATH, "is": true}          the object is active in the hierarchy
//   {"toggle": PATH, "is": true}          a toggle's state
//   {"slider": PATH, "is": 0.5}           a slider's value, within 0.01
//   {"text": PATH, "is": "abc"}           an input field's or label's text
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine
{
class Engine;
}

namespace app
{
// Empty when the expectation is one of the above with the right types, else why not (scripts are
// refused with it when they are parsed).
std::string ValidateExpectation(const nlohmann::json& expectation);
// Empty when the expectation holds, else what was found (or why it cannot be checked).
std::string CheckExpectation(engine::Engine& engine, const nlohmann::json& expectation);
} // namespace app
