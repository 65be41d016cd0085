#pragma once
// The yes/no dialog. Not a menu: it raises no menu event, so asking never moves the game state.
#include "framework/ui/SaveClearContracts.h"
#include "screens/dialogs/RewardElement.h"

#include <functional>
#include <string>

namespace Tavrin::UI
{
class ConfirmationPanel : public ConfirmationDialog
{
    ENGINE_TYPE(ConfirmationPanel, ConfirmationDialog)
public:
    void BindFields(engine::FieldReader& r) override;
    void Awake() override;

    // `answer` is the confirm button's caption; a null image clears the picture.
    void Show(const std::string& message, const std::string& answer, std::function<void(bool)> callback,
              SpritePtr image = nullptr);
    void Ask(const std::string& message, const std::string& confirm,
             std::function<void(bool)> answered) override
    {
        Show(message, confirm, std::move(answered));
    }
    void Confirm() { Answer(true); }
    void Cancel() { Answer(false); }

    // Optional.
    engine::Ref<engine::ui::Image> _itemImage;
    engine::Ref<engine::ui::Text> _messageText;
    engine::Ref<engine::ui::Text> _answerText;
    engine::Ref<engine::ui::Button> _confirmButton;
    engine::Ref<engine::ui::Button> _cancelButton;

private:
    void Answer(bool confirmed);
    std::function<void(bool)> _callback;
    engine::ConnectionBag _buttons;
};
} // namespace Tavrin::UI
