/*
 * Keeps a fixed table of start-up steps and runs them front to back, each inside its own try
 * block. A step that throws a std::exception is logged and its name collected, so the steps behind
 * it still run.
 */
#include "app/BeforeFirstScene.h"

#include "engine/Log.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/counters/AdAnalyticsReporter.h"
#include "services/sdk/Placeholders.h"

namespace app
{
const std::vector<BeforeFirstSceneHook>& BeforeFirstSceneHooks()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<BeforeFirstSceneHook> hooks = {
        {"BrimletAnalytics.ZorvikComp.Activate", &BrimletAnalytics::ZorvikComp::Activate},
        {"MediationDebuggerController.InitDebugger", &MediationDebuggerController::InitDebugger},
        {"AdAnalyticsReporter.Subscribe", &AdAnalyticsReporter::Subscribe},
    };
    return hooks;
}

std::vector<std::string> RunBeforeFirstSceneHooks()
{
    std::vector<std::string> failed;
    for (const BeforeFirstSceneHook& hook : BeforeFirstSceneHooks())
    {
        try
        {
            hook.Run();
        }
        catch (const std::exception& e)
        {
            engine::Log::Error(std::string("Start-up step ") + hook.Name + " failed: " + e.what());
            failed.push_back(hook.Name);
        }
    }
    return failed;
}
} // namespace app
