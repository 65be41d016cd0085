/*
 * Shows a notice, keeps the caller's callback and runs it when the dialog is closed. Awake ties
 * the close button to Close; Show fills the parts, switches the object on and raises the menu
 * event with true, and Close switches it off and raises the event with false. Instance finds the
 * dialog through one cached handle shared by the whole class.
 */
#include "screens/dialogs/InformationPanel.h"

#include "engine/Engine.h"
#include "engine/Fields.h"

namespace Tavrin::UI
{
ENGINE_REGISTER(InformationPanel, "Tavrin.UI.InformationPanel")

engine::Ref<InformationPanel> InformationPanel::_instance;

InformationPanel* InformationPanel::Instance()
{
    if (InformationPanel* cached = _instance.Get()) return cached;
    _instance.Reset(engine::Engine::Current().FindFirstObjectOfType<InformationPanel>(true));
    return _instance.Get();
}

void InformationPanel::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("_attention", _attention);
    r.Field("_itemImage", _itemImage);
    r.Field("_messageText", _messageText);
    r.Field("_headerText", _headerText);
    r.Field("_closeButton", _closeButton);
}

void InformationPanel::Awake()
{
    if (auto* button = _closeButton.Get()) _click = button->OnClick.Subscribe([this] { Close(); });
}

void InformationPanel::Show(const std::optional<std::string>& headerText, const std::string& messageText,
                            SpritePtr picture, std::function<void()> callback)
{
    // A missing header falls back to the attention text; an empty string is shown as it is.
    _headerText->SetText(headerText.value_or(_attention));
    _messageText->SetText(messageText);
    _itemImage->SetSprite(std::move(picture));
    _callback = std::move(callback);
    Owner().SetActive(true);
    OnMenuActive.Raise(MENU_NAME, true, this);
}

void InformationPanel::Close()
{
    // A copy: the callback may show the dialog again with a new one, or destroy it.
    engine::Ref<InformationPanel> self(this);
    if (auto callback = _callback) callback();
    // The handle reads empty once the callback has destroyed the dialog, and the lines below would
    // then touch a dead object.
    if (!self) return;
    Owner().SetActive(false);
    OnMenuActive.Raise(MENU_NAME, false, this);
}
} // namespace Tavrin::UI
