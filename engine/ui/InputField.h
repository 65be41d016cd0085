#pragma once
// A text a player types. A tap focuses it; typed text, Backspace, Return (ends the edit) and Escape
// (ends it too) go to the focused field. Its label shows the text with markup off, so whatever is
// typed is shown as typed. Setting the text from code raises OnValueChanged just as typing does.
#include "engine/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <string>

namespace engine
{
class Input;
}

namespace engine::ui
{
class InputField : public Selectable
{
    ENGINE_TYPE(InputField, Selectable)
public:
    void BindFields(FieldReader& r) override;
    void Start() override { ShowText(); }
    void OnDisable() override;

    const std::string& GetText() const { return _text; }
    // Cut to CharacterLimit code points; raises OnValueChanged when the text changes.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);

    bool IsFocused() const { return _focused; }
    void ActivateInputField();
    // Ends the edit: raises OnEndEdit when it was focused.
    void DeactivateInputField();
    void ProcessTyping(Input& input);
    void OnPointerClick(const PointerEventData& e) override;

    int CharacterLimit = 0; // 0: none
    Ref<Text> TextComponent;
    Ref<Graphic> Placeholder;
    Event<const std::string&> OnValueChanged;
    Event<const std::string&> OnEndEdit;

private:
    std::string Limited(std::string text) const;
    void ShowText();
    std::string _text;
    bool _focused = false;
};
} // namespace engine::ui
