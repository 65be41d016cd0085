#pragma once
// The bubble over the last selected region's globkin while the camera is away, as the planet's
// country view drives it: tapping it brings the camera back, its close button forgets the region.
// The screens layer derives the real bubble and binds its buttons to Click and Close.
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "framework/ui/IUIElementType.h"

#include <string>

namespace Tavrin::UI
{
class LastCountryPopUPBase : public engine::Component, public IUIElementType
{
    ENGINE_TYPE(LastCountryPopUPBase, engine::Component)
public:
    ~LastCountryPopUPBase() override = 0;
    // Shown exactly as given: a player-typed name is never read as markup.
    virtual void SetName(const std::string& name) = 0;
    // Screen pixels from the top-left, as the camera gives them.
    virtual void SetScreenPosition(glm::vec2 screenPosition) = 0;
    void SetVisible(bool active) { Owner().SetActive(active); }
    bool Visible() const { return Owner().ActiveSelf(); }

    // Without listeners both do nothing.
    void Click() { OnClicked.Raise(); }
    void Close() { OnClosed.Raise(); }

    engine::Event<> OnClicked;
    engine::Event<> OnClosed;
};
} // namespace Tavrin::UI
