// Buttons: a click list fired when a pointer goes down and comes up on the button, and a held
// state for controls that act while pressed (the on-screen pedals).
#pragma once

#include "platform/ui/ActionList.h"
#include "platform/ui/Selectable.h"

namespace engine {

class Button final : public Selectable {
public:
    // Invoking the list directly always runs it (wiring and tests); Click() is the player's path.
    ActionList onClick;

    // A click from code, held to the pointer's rule so that scripts and the autopilot cannot do
    // what the player could not: fires onClick only if the button is interactable, active and
    // enabled, and returns whether it did.
    bool Click();

protected:
    void OnPointerUp(int pointerId, Vector2 screenPosition, bool over, bool held) override;
};

}  // namespace engine
