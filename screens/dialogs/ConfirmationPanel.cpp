#include "screens/dialogs/ConfirmationPanel.h"

#include "engine/Fields.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(ConfirmationPanel, "Tavrin.UI.ConfirmationPanel")

void ConfirmationPanel::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_itemImage", _itemImage);
    r.Field("_messageText", _messageText);
    r.Field("_answerText", _answerText);
    r.Field("_confirmButton", _confirmButton);
    r.Field("_cancelButton", _cancelButton);
}

void ConfirmationPanel::Awake()
{
    if (auto* b = _confirmButton.Get()) _buttons += b->OnClick.Subscribe([this] { Confirm(); });
    if (auto* b = _cancelButton.Get()) _buttons += b->OnClick.Subscribe([this] { Cancel(); });
}

void ConfirmationPanel::Show(const std::string& message, const std::string& answer,
                             std::function<void(bool)> callback, SpritePtr image)
{
    _callback = std::move(callback);
    if (auto* picture = _itemImage.Get())
    {
        // No picture shows none, not a blank square.
        picture->SetEnabled(image != nullptr);
        picture->SetSprite(std::move(image));
    }
    Owner().SetActive(true);
    _messageText->SetText(message);
    _answerText->SetText(answer);
}

void ConfirmationPanel::Answer(bool confirmed)
{
    // A copy: the answer may ask again (and replace the callback) before it returns; it may also
    // take the dialog down with the scene, which the weak handle notices.
    engine::Ref<ConfirmationPanel> self(this);
    if (auto callback = _callback) callback(confirmed);
    if (self) Owner().SetActive(false);
}
} // namespace Tavrin::UI
