#pragma once
// An object the camera's sub-load volume switches on while it is in view and off when it leaves.
#include <string>
#include <vector>

namespace engine
{
class Component;
class GameObject;
} // namespace engine

class ISubloadObject
{
public:
    virtual ~ISubloadObject() = default;
    virtual const std::string& Key() const = 0;
    virtual engine::GameObject* Object() const = 0;
    virtual void SubloadInit(const std::vector<engine::Component*>& renderers) = 0;
    virtual void SetActive(bool active) = 0;
};
