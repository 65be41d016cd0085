#pragma once
namespace Tavrin::UI
{
// Marker: an interface element found by key.
class IUIElementKey
{
public:
    virtual ~IUIElementKey() = default;
};
} // namespace Tavrin::UI
