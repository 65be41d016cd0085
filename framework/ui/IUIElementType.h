#pragma once
namespace Tavrin::UI
{
// Marker: a view found by type.
class IUIElementType
{
public:
    virtual ~IUIElementType() = default;
};
} // namespace Tavrin::UI
