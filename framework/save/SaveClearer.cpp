/*
 * Hooks the clear-saves button of the settings panel and, once the player confirms, empties the
 * store and reloads the active scene. The button is required at Initialize, which throws without
 * it, while a missing dialog only logs an error at the click and leaves the saves alone.
 */
#include "framework/save/SaveClearer.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "framework/save/SaveLoad.h"

namespace Tavrin::Gameplay
{
ENGINE_REGISTER(SaveClearer, "Tavrin.Gameplay.SaveClearer")

void SaveClearer::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_message", _message);
    r.Field("_confirm", _confirm);
    r.Field("_confirmationPanel", _confirmationPanel);
}

void SaveClearer::Initialize(EntitySystem*)
{
    auto& e = engine::Engine::Current();
    auto* settings = e.FindFirstObjectOfType<Tavrin::UI::ClearSavesButtonOwner>(true);
    engine::ui::Button* button = settings ? settings->ClearSavesButton() : nullptr;
    if (!button)
        throw std::runtime_error("The settings panel has no clear-saves button");
    _click = button->OnClick.Subscribe([this] { TryClearSaves(); });
}

void SaveClearer::TryClearSaves()
{
    Tavrin::UI::ConfirmationDialog* dialog = _confirmationPanel.Get();
    // The dialog bound in the scene data comes first; the search is the fallback.
    if (!dialog)
        dialog = engine::Engine::Current().FindFirstObjectOfType<Tavrin::UI::ConfirmationDialog>(true);
    if (!dialog)
    {
        engine::Log::Error("No confirmation dialog to ask before clearing the saves");
        return;
    }
    // The callback captures nothing, so it doesn't depend on this component when the answer comes.
    dialog->Ask(_message, _confirm, [](bool confirmed) {
        if (!confirmed)
            return;
        // Clearing goes before the reload, so the new scene's subjects load from the emptied
        // store.
        if (auto* store = Tavrin::Gameplay::SaveLoad::SaveLoad::Instance())
            store->ClearSaves();
        auto& e = engine::Engine::Current();
        if (engine::Scene* scene = e.ActiveScene())
            e.LoadScene(scene->Name());
    });
}
} // namespace Tavrin::Gameplay

namespace Tavrin::UI
{
ENGINE_REGISTER(ConfirmationDialog, "Tavrin.UI.ConfirmationDialog")
ENGINE_REGISTER(ClearSavesButtonOwner, "Tavrin.UI.ClearSavesButtonOwner")
} // namespace Tavrin::UI
