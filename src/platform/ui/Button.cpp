// Button clicks from code and from the pointer.
#include "platform/ui/Button.h"

namespace engine {

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerUp(int pointerId, Vector2 screenPosition, bool over, bool held) {
    (void)pointerId, (void)screenPosition;
    if (held && over) Click();
}

}  // namespace engine
