/*
 * Holds an editable text and the focus that lets keys change it. A click that is not synthetic
 * takes the focus and tells the CanvasSystem. While focused, ProcessTyping edits a copy of the
 * text and passes it to SetText, which cuts it, refreshes the label and raises the change event.
 * Return, Escape or disabling ends the edit.
 */
#include "engine/ui/InputField.h"

#include "engine/Fields.h"
#include "engine/Input.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Utf8.h"

namespace engine::ui
{
ENGINE_REGISTER(InputField, "engine.ui.InputField")

void InputField::BindFields(FieldReader& r)
{
    Super::BindFields(r);
    r.Field("text", _text);
    r.Field("CharacterLimit", CharacterLimit);
    r.Field("TextComponent", TextComponent);
    r.Field("Placeholder", Placeholder);
    // The limit is read after the text, so the cut has to wait until here.
    _text = Limited(std::move(_text));
}

std::string InputField::Limited(std::string text) const
{
    if (CharacterLimit <= 0) return text;
    std::size_t pos = 0;
    for (int n = 0; n < CharacterLimit && pos < text.size(); ++n)
        DecodeUtf8(text, pos);
    text.resize(pos);
    return text;
}

void InputField::SetText(std::string text)
{
    text = Limited(std::move(text));
    // Compared after the cut, so typing past a full limit raises no event.
    if (text == _text) return;
    SetTextWithoutNotify(std::move(text));
    OnValueChanged.Raise(_text);
}

void InputField::SetTextWithoutNotify(std::string text)
{
    _text = Limited(std::move(text));
    ShowText();
}

void InputField::ShowText()
{
    if (Text* t = TextComponent.Get())
    {
        t->RichText = false;
        t->SetText(_text);
    }
    if (Graphic* p = Placeholder.Get()) p->SetEnabled(_text.empty());
}

void InputField::ActivateInputField()
{
    if (_focused || !IsInteractable()) return;
    _focused = true;
    CanvasSystem::Of(GetEngine()).SetFocus(this);
}

void InputField::DeactivateInputField()
{
    if (!_focused) return;
    // Cleared before SetFocus, so a call back into this method would return at the guard and
    // OnEndEdit is not raised twice.
    _focused = false;
    if (auto* system = CanvasSystem::TryOf(GetEngine())) system->SetFocus(nullptr);
    OnEndEdit.Raise(_text);
}

void InputField::OnDisable()
{
    DeactivateInputField();
}

void InputField::OnPointerClick(const PointerEventData& e)
{
    if (!e.Synthetic) ActivateInputField();
}

void InputField::ProcessTyping(Input& input)
{
    if (!_focused) return;
    std::string text = _text;
    if (input.GetTextKeyDown(KeyCode::Backspace) && !text.empty())
    {
        // Back to the start of the last code point.
        std::size_t cut = text.size() - 1;
        // Bytes of the form 10xxxxxx continue a code point; for a three-byte character the cut
        // moves back two bytes to its lead byte.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    for (char c : input.TypedText())
        if (c != '\n' && c != '\r') text += c;
    SetText(std::move(text));
    if (input.GetTextKeyDown(KeyCode::Return) || input.GetTextKeyDown(KeyCode::Escape))
        DeactivateInputField();
}
} // namespace engine::ui
