// The camera shake's singleton claim and its jitter sequence.
#include "gameplay/CameraShake.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

using engine::Vector3;

engine::Ref<CameraShake> CameraShake::instance;

void CameraShake::Awake() {
    if (!instance) instance = this;
}

engine::Coroutine CameraShake::Shake(float duration, float magnitude) {
    // The sequence runs on the caller's behaviour; the handle keeps this object's memory valid
    // should the shaken object go first.
    const engine::Ref<CameraShake> self(this);
    engine::Transform& shaken = *transform();
    const Vector3 start = shaken.localPosition();
    float elapsed = 0.0f;
    while (elapsed < duration) {
        // Offsets are taken from the local origin, not from where the object stood.
        const float x = engine::Random::Range(-1.0f, 1.0f) * magnitude;
        const float y = engine::Random::Range(-1.0f, 1.0f) * magnitude;
        shaken.SetLocalPosition({x, y, start.z});
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    shaken.SetLocalPosition(start);
}
