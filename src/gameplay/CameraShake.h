// The camera shake: a short jitter of the carrying object's local offset, run by whoever asks
// for it (the taxi runs it when it rams an obstacle).
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Coroutine.h"

class CameraShake : public engine::Behaviour {
public:
    // The first camera shake created while no other was live; never cleared.
    static engine::Ref<CameraShake> instance;

    // Claims `instance` when it holds no live camera shake.
    void Awake() override;

    // A timed sequence for the caller to start on its own behaviour: for `duration` seconds
    // each frame puts this object's local x and y at random offsets of up to `magnitude` from
    // the local origin (z kept), then restores the local position it had when it began.
    engine::Coroutine Shake(float duration, float magnitude);
};
