// A flying coin: grows to full size and flies to the HUD's coin counter, then lands when its
// time runs out (wherever it is), crediting 20 coins and counting towards a bonus total.
#pragma once

#include "platform/core/Behaviour.h"

class CoinMover : public engine::Behaviour {
public:
    // Fraction of the remaining way covered per second (the scale moves twice as fast).
    float speed = 0.0f;
    // Seconds until the coin lands.
    float destroyTime = 0.0f;

    void Start() override;
    void Update() override;

private:
    void Land();
    bool landed = false;
};
