#pragma once
// Asks for 60 frames per second when the scene starts.
#include "engine/Object.h"

class FPSUnlock : public engine::Component
{
    ENGINE_TYPE(FPSUnlock, engine::Component)
public:
    void Start() override;
};
