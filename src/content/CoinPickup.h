// A coin lying on the road in a bonus level: driving the taxi through it sends a flying coin to
// the HUD's counter (UIManager::CoinCollect) and takes the coin off the road.
#pragma once

#include "platform/core/Behaviour.h"

class CoinPickup : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool taken = false;  // one coin per pickup, however many of the car's colliders touch it
};
