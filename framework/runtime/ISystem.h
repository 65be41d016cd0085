#pragma once
class SystemHandler;

// A scene system, initialised once by the SystemHandler at the start of the main scene.
class ISystem
{
public:
    virtual ~ISystem() = default;
    virtual void Initialize(SystemHandler* systemHandler) = 0;
};
