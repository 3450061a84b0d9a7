// Footstep sounds: each touch of the ground by the foot's trigger zone plays the clip.
#include "scene/Footstep.h"

#include "platform/physics/Collider.h"

void Footstep::Start() { audioSource = GetComponent<engine::AudioSource>(); }

void Footstep::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Ground")) return;
    if (audioSource) audioSource->Play();
}
