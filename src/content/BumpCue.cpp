// The light-crash cue.
#include "content/BumpCue.h"

#include <algorithm>
#include <cmath>

#include "gameplay/CameraShake.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collision.h"

namespace {

// 1 m/s is 3.6 km/h; the limits in the header are in km/h.
constexpr float kKmhPerMs = 3.6f;

}  // namespace

void BumpCue::OnCollisionEnter(engine::Collision& collision) {
    // The contact count must be tested before contacts[0] is read below.
    if (!collision.gameObject || collision.gameObject->CompareTag("Ground") || collision.contactCount == 0) return;
    // Only the speed along the normal counts, so scraping along a wall stays quiet; fabs makes the
    // normal's direction irrelevant.
    const float closing =
        std::fabs(engine::Vector3::Dot(collision.relativeVelocity, collision.contacts[0].normal)) * kKmhPerMs;
    if (closing < kLeastSpeed || closing > kCrashSpeed) return;
    // 20 km/h gives 0.5; 8 km/h sits at the floor of 0.2, and 40 km/h or more gives 1.
    const float strength = std::clamp(closing / 40.0f, 0.2f, 1.0f);
    ++knocks;
    if (CameraShake::instance) StartCoroutine(CameraShake::instance->Shake(0.15f, 0.12f * strength));
    if (source && thud) source->PlayOneShot(thud, strength);
}
