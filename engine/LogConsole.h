#pragma once
// The on-screen log console: keeps the latest lines of the log; the game can hide it.
#include "engine/Object.h"

#include <deque>
#include <string>

namespace engine
{
class LogConsole : public Component
{
    ENGINE_TYPE(LogConsole, Component)
public:
    void Awake() override;
    void OnDestroy() override;
    void BindFields(FieldReader& r) override;
    const std::deque<std::string>& Lines() const { return _lines; }
    int MaxLines = 200;

private:
    int _sink = -1;
    std::deque<std::string> _lines;
};
} // namespace engine
