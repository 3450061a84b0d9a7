// A knock the driver feels at city speeds: a short camera shake and a thud when the taxi runs
// into anything solid at more than walking pace. The heavy crash with sparks belongs to the
// taxi itself and starts at its own, much higher, speed; this cue stays below it.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"

class BumpCue : public engine::Behaviour {
public:
    // km/h of closing speed, along the contact's normal, that makes a knock.
    static constexpr float kLeastSpeed = 8.0f;
    // Above this the taxi's own crash takes over.
    static constexpr float kCrashSpeed = 80.0f;

    engine::Ref<engine::AudioSource> source;
    engine::AudioClipRef thud;
    int knocks = 0;  // how many knocks were felt, for whoever watches

    void OnCollisionEnter(engine::Collision& collision) override;
};
