// Text entry: UTF-8 aware typing and deleting, the character limit, and focus.
#include "platform/ui/InputField.h"

#include <algorithm>
#include <utility>

#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

namespace engine {
namespace {

// Edits a UTF-8 string by whole characters and keeps the label and placeholder in step with it.
// Typing, deleting and setting text each build a new string and pass it to Store, the one place
// that replaces the content, refreshes the label and then notifies. The focus is held by UI rather
// than by the field, so the focus methods ask UI and change it there.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The byte length of the UTF-8 character starting at `s[i]`, or 0 if no whole character
// starts there.
std::size_t CharacterLength(std::string_view s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t length = 0;
    if (lead < 0x80) length = 1;
    else if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    // Refuses bytes that cannot lead a character and sequences cut short by the end of the text.
    // The caller must pass an i below s.size().
    if (length == 0 || i + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if (!IsContinuation(static_cast<unsigned char>(s[i + k]))) return 0;
    }
    return length;
}

bool IsControl(std::string_view character) {
    const auto c = static_cast<unsigned char>(character[0]);
    // Catches tabs, line breaks and delete; a character of several bytes is never a control here.
    return character.size() == 1 && (c < 0x20 || c == 0x7F);
}

int CountCharacters(std::string_view s) {
    // Each character has one byte that is not a continuation, so the two bytes C3 A9 count as one.
    return static_cast<int>(std::count_if(s.begin(), s.end(),
                                          [](char c) { return !IsContinuation(static_cast<unsigned char>(c)); }));
}

// `s` with its whole characters after the first `limit` cut off (no cut for a limit of 0).
std::string CutToLimit(std::string s, int limit) {
    if (limit <= 0) return s;
    int seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(s[i]))) continue;
        // True at the first byte of the character after the last one allowed. With a limit of 2,
        // "aéb" has characters at bytes 0, 1 and 3 and is cut at 3, leaving "aé".
        if (seen++ == limit) return s.substr(0, i);
    }
    return s;
}

}  // namespace

// Unlike typing, this works while the field is not interactable and does not drop control
// characters.
void InputField::SetText(std::string value) { Store(CutToLimit(std::move(value), limit), true); }

void InputField::SetTextWithoutNotify(std::string value) {
    Store(CutToLimit(std::move(value), limit), false);
}

// Negative limits become 0, which means no limit.
void InputField::SetCharacterLimit(int characters) { limit = std::max(0, characters); }

bool InputField::isFocused() const { return UI::focusedInputField().Get() == this; }

void InputField::ActivateInputField() {
    if (IsInteractable()) UI::SetFocus(this, true);
}

void InputField::DeactivateInputField() {
    if (isFocused()) UI::SetFocus(nullptr, true);
}

void InputField::AppendText(std::string_view typed) {
    if (!IsInteractable()) return;
    // Works on a copy so that a whole run of typed text ends in one Store and at most one
    // notification.
    std::string next = content;
    int count = CountCharacters(next);
    for (std::size_t i = 0; i < typed.size();) {
        const std::size_t length = CharacterLength(typed, i);
        if (length == 0) {  // a broken byte sequence: skip the byte
            ++i;
            continue;
        }
        const std::string_view character = typed.substr(i, length);
        i += length;
        if (IsControl(character)) continue;
        // Uses >= because the text may already be longer than a limit that was lowered later.
        if (limit > 0 && count >= limit) break;
        next += character;
        ++count;
    }
    Store(std::move(next), true);
}

void InputField::Backspace() {
    if (!IsInteractable() || content.empty()) return;
    std::string next = content;
    while (!next.empty() && IsContinuation(static_cast<unsigned char>(next.back()))) next.pop_back();
    // The loop above removed the continuation bytes; this removes the lead byte, or the single
    // byte of an ASCII character.
    if (!next.empty()) next.pop_back();
    Store(std::move(next), true);
}

void InputField::Submit() {
    if (IsInteractable()) DeactivateInputField();
}

void InputField::OnPointerDown(int pointerId, Vector2 screenPosition) {
    Selectable::OnPointerDown(pointerId, screenPosition);
    ActivateInputField();
}

void InputField::ReleaseAll() {
    Selectable::ReleaseAll();
    // Passes false where DeactivateInputField passes true, so the two ways of dropping the focus
    // are not interchangeable.
    if (isFocused()) UI::SetFocus(nullptr, false);
}

void InputField::Store(std::string value, bool notify) {
    // Equal text stops here, with neither a label refresh nor an event, so typing at the limit
    // stays silent.
    if (value == content) return;
    content = std::move(value);
    // Before the event, so that listeners find the label already showing the new text.
    UpdateLabel();
    if (notify) onValueChanged.Invoke(content);
}

void InputField::UpdateLabel() {
    if (textComponent) textComponent->SetText(content);
    if (placeholder) placeholder->SetEnabled(content.empty());
}

}  // namespace engine
