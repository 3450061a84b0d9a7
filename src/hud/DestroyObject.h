// Destroys its object `duration` seconds (game time) after it is shown.
#pragma once

#include "platform/core/Behaviour.h"

class DestroyObject : public engine::Behaviour {
public:
    float duration = 2.0f;

    void OnEnable() override;
};
