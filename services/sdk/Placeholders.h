#pragma once
// Pieces of the publisher's SDK assembly that do nothing on this platform, kept so scenes and the
// start-up list can name them.
#include "engine/Object.h"

class ATTIOSDialogHelper : public engine::Component
{
    ENGINE_TYPE(ATTIOSDialogHelper, engine::Component)
};

class AdvertisingTrackingFlag : public engine::Component
{
    ENGINE_TYPE(AdvertisingTrackingFlag, engine::Component)
};

class MediationDebuggerController
{
public:
    // Before the first scene loads.
    static void InitDebugger() {}
};
