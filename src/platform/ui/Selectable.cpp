// Interactable state, pointer holds and hover, and the visual state derived from them.
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

namespace engine {

// Turning the widget off drops its holds at once, so a pointer that is still down stops dragging
// it and comes up later with `held` false.
void Selectable::SetInteractable(bool value) {
    interactableFlag = value;
    if (!value) ReleaseAll();
}

// The checks run from strongest to weakest: a held widget reads Pressed whether or not a pointer
// still hovers over it.
SelectionState Selectable::state() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isHeld()) return SelectionState::Pressed;
    if (isHovered()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::stateColor() const {
    switch (state()) {
        case SelectionState::Highlighted: return colors.highlightedColor;
        case SelectionState::Pressed: return colors.pressedColor;
        case SelectionState::Disabled: return colors.disabledColor;
        case SelectionState::Normal: break;
    }
    return colors.normalColor;
}

Ref<Image> Selectable::image() const {
    if (Ref<Image> target = RefCast<Image>(targetGraphic)) return target;
    return GetComponent<Image>();
}

void Selectable::OnPointerDown(int pointerId, Vector2 screenPosition) {
    (void)screenPosition;
    // An id is listed at most once, so a repeated down from one pointer adds no second hold.
    if (std::find(holders.begin(), holders.end(), pointerId) == holders.end()) {
        holders.push_back(pointerId);
    }
}

void Selectable::ReleaseAll() {
    holders.clear();
    hoverers.clear();
}

// False means the hold had already ended, for example through ReleaseAll.
bool Selectable::Release(int pointerId) { return std::erase(holders, pointerId) > 0; }

// Erasing first keeps one entry per pointer, however often `over` is repeated.
void Selectable::SetHover(int pointerId, bool over) {
    std::erase(hoverers, pointerId);
    if (over) hoverers.push_back(pointerId);
}

}  // namespace engine
