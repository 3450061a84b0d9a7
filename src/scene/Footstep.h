// Plays a footstep each time its trigger zone touches the ground.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"

class Footstep : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> audioSource;

    // Takes the audio source of this object.
    void Start() override;
    // A collider tagged "Ground" plays the source; any other tag is ignored.
    void OnTriggerEnter(engine::Collider& other) override;
};
