// Hides its object `delay` seconds (game time) after each time it is shown.
#pragma once

#include "platform/core/Behaviour.h"

class DisableScript : public engine::Behaviour {
public:
    float delay = 0.0f;

    void Awake() override;
    void OnEnable() override;

private:
    void Disable();
};
