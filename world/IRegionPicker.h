#pragma once
// The border object under the pointer after a tap. The camera rig's raycaster answers it; until it
// exists the registry uses the stub, which never hits.
#include <glm/glm.hpp>

class CountryBorderGroup;

namespace Tavrin::Gameplay::Planet
{
class IRegionPicker
{
public:
    virtual ~IRegionPicker() = default;
    virtual CountryBorderGroup* PickBorder(const glm::vec2& screenPosition) = 0;
};

class NoRegionPicker : public IRegionPicker
{
public:
    CountryBorderGroup* PickBorder(const glm::vec2&) override { return nullptr; }
};
} // namespace Tavrin::Gameplay::Planet
