// The keyboard's way into the game's buttons, for players without a touch screen: B fastens or
// opens the seat belt, Esc pauses (or resumes, or goes back), Enter presses the button under
// the pointer or else the screen's main button; over a full-screen advert Esc and Enter close
// it. It lives through scene loads.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"

class KeyboardShortcuts final : public engine::Behaviour {
public:
    // The buttons Enter and Esc press when nothing else is meant, the first one shown winning.
    static const std::vector<std::string_view>& EnterButtons();
    static const std::vector<std::string_view>& EscapeButtons();
    // The app lost the focus: a level in play pauses on its pause panel, without adverts.
    static void PauseForFocusLoss();
    // Makes the surviving object that carries the shortcuts (the engine must be live).
    static void Install();

    void Update() override;
};
