#pragma once
// What clearing the saves needs from the interface: the yes/no dialog and the settings panel's
// clear-saves button. The panels of the screens layer derive from these.
#include "engine/Object.h"
#include "engine/ui/Button.h"

#include <functional>
#include <string>

namespace Tavrin::UI
{
class ConfirmationDialog : public engine::Component
{
    ENGINE_TYPE(ConfirmationDialog, engine::Component)
public:
    // Opens the dialog; the callback gets true for the confirming answer.
    virtual void Ask(const std::string& message, const std::string& confirm,
                     std::function<void(bool)> answered) = 0;
};

class ClearSavesButtonOwner : public engine::Component
{
    ENGINE_TYPE(ClearSavesButtonOwner, engine::Component)
public:
    virtual engine::ui::Button* ClearSavesButton() = 0;
};
} // namespace Tavrin::UI
