// Gives the scene object that carries it (a car's drawn body) a reference to its taxi behaviour,
// so that what touches the body can reach the taxi. It does nothing of its own.
#pragma once

#include "gameplay/PlayerController.h"
#include "platform/core/Behaviour.h"

class BodyRefference : public engine::Behaviour {
public:
    engine::Ref<PlayerController> player;
};
