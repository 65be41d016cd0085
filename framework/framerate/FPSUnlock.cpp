/*
 * Sets the engine's target frame rate to a fixed 60 at Start.
 */
#include "framework/framerate/FPSUnlock.h"

#include "engine/Engine.h"

ENGINE_REGISTER(FPSUnlock, "FPSUnlock")

void FPSUnlock::Start()
{
    GetEngine().TargetFrameRate = 60;
}
