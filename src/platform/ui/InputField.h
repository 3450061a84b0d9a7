// Single-line text input: text typed while the field has the focus, an optional limit on its
// length in characters, and the events of a change and of the end of editing.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/ActionList.h"
#include "platform/ui/Selectable.h"

namespace engine {

class Text;
class Graphic;

class InputField final : public Selectable {
public:
    // Fired with the whole text after every change.
    ActionEvent<std::string> onValueChanged;
    // Fired with the text when editing ends (submit, or the focus moving away).
    ActionEvent<std::string> onEndEdit;
    // The label that shows the text, and what shows instead while the text is empty; may be none.
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;

    const std::string& text() const { return content; }
    // Cut to the character limit; notifies onValueChanged when the text changes.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);

    // Characters (not bytes) that typing and SetText may fill the text to; 0 for no limit.
    // Changing it leaves the current text as it is.
    int characterLimit() const { return limit; }
    void SetCharacterLimit(int characters);

    bool isFocused() const;
    // Gives the field the keyboard focus (taking it from any other field) if interactable.
    void ActivateInputField();
    // Drops the focus and fires onEndEdit, if the field had the focus.
    void DeactivateInputField();

    // The keyboard path (UI::TypeText and its kin call these on the focused field; direct calls
    // work without the focus): typed UTF-8 text, with control characters dropped and stopping
    // at the limit; deleting the last character; the enter key, which ends editing. Ignored
    // while the field is not interactable.
    void AppendText(std::string_view typed);
    void Backspace();
    void Submit();

protected:
    void OnPointerDown(int pointerId, Vector2 screenPosition) override;
    void ReleaseAll() override;

private:
    void Store(std::string value, bool notify);
    void UpdateLabel();

    std::string content;
    int limit = 0;
};

}  // namespace engine
