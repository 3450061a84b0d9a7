// The steady spin about the object's own z axis.
#include "scene/Rotator.h"

#include "platform/core/EulerMemo.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace {
constexpr float kDegreesPerSecond = 70.0f;
}

// At a steady frame time every frame turns each rotator by the same step, so the step is
// worked out once for all of them. (The same as Rotate in the object's own space.)
void Rotator::Update() {
    static engine::EulerMemo steps;
    engine::Transform& self = *transform();
    self.SetLocalRotation(self.localRotation() * steps.Euler(0.0f, 0.0f, -kDegreesPerSecond * engine::Time::deltaTime()));
}
