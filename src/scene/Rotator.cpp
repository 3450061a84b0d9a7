// The steady spin about the object's own z axis.
#include "scene/Rotator.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace {
constexpr float kDegreesPerSecond = 70.0f;
}

void Rotator::Update() {
    transform()->Rotate(engine::Vector3(0.0f, 0.0f, -kDegreesPerSecond * engine::Time::deltaTime()),
                        engine::Space::Self);
}
