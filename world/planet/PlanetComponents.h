#pragma once
// Contracts of the planet host's plain components. The host calls each hook in component-list order.
#include "engine/TypeInfo.h"

namespace Tavrin::Gameplay::Planet
{
class PlanetSystem;

class IPlanetComponent : public virtual engine::Reflected
{
};

class IPlanetComponentInit : public virtual IPlanetComponent
{
public:
    virtual void Init(PlanetSystem* planet) = 0;
};

class IPlanetComponentUpdate : public virtual IPlanetComponent
{
public:
    virtual void Update(float delta, PlanetSystem* planet) = 0;
};

class IPlanetComponentDisable : public virtual IPlanetComponent
{
public:
    virtual void Disable(PlanetSystem* planet) = 0;
};
} // namespace Tavrin::Gameplay::Planet
