#pragma once
// What runs once, in this order, after the engine is up and before the first scene loads.
#include <string>
#include <vector>

namespace app
{
struct BeforeFirstSceneHook
{
    const char* Name;
    void (*Run)();
};

// The registration list.
const std::vector<BeforeFirstSceneHook>& BeforeFirstSceneHooks();
// Runs every hook; one that throws is logged and the rest still run. Returns the names that failed.
std::vector<std::string> RunBeforeFirstSceneHooks();
} // namespace app
