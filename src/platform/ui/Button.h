// Buttons: a click list fired when a pointer goes down and comes up on the button, and a held
// state for controls that act while pressed (the on-screen pedals).
#pragma once

#include "platform/ui/ActionList.h"
#include "platform/ui/Selectable.h"

namespace engine {

class Button final : public Selectable {
public:
    // Invoking it directly always runs it; Press() is the player's path.
    ActionList onClick;

    // Fires onClick if the button is interactable, active and enabled; returns whether it did.
    bool Press();

protected:
    void OnPointerUp(int pointerId, Vector2 screenPosition, bool over, bool held) override;
};

}  // namespace engine
