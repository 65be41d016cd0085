#pragma once
// The settings panel's clear-saves flow: confirm, clear everything, reload the scene.
#include "framework/runtime/EntitySystem.h"
#include "framework/ui/SaveClearContracts.h"

#include <string>

namespace Tavrin::Gameplay
{
class SaveClearer : public IEntityComponentInit
{
    ENGINE_TYPE(SaveClearer, engine::Reflected)
public:
    void BindFields(engine::FieldReader& r) override;
    void Initialize(EntitySystem* entitySystem) override;
    void TryClearSaves();

    std::string _message = "Are you sure?";
    std::string _confirm = "Yes";

private:
    engine::Ref<Tavrin::UI::ConfirmationDialog> _confirmationPanel;
    engine::ScopedConnection _click;
};
} // namespace Tavrin::Gameplay
