// Spins its object about its own z axis at a steady 70 degrees per second.
#pragma once

#include "platform/core/Behaviour.h"

class Rotator : public engine::Behaviour {
public:
    void Update() override;
};
