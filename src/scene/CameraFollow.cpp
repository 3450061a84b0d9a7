// The chase camera's placement after each frame's updates.
#include "scene/CameraFollow.h"

#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Time.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {

// The heading (rotation about y, degrees 0 to 360) of a transform, read from its forward axis:
// the y Euler angle without working out the other two, as this runs every frame.
float Heading(const engine::Transform& t) {
    const Vector3 f = t.forward();
    const float degrees = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    return degrees < 0.0f ? degrees + 360.0f : degrees;
}

}  // namespace

void CameraFollow::LateUpdate() {
    if (!target) return;
    engine::Transform& self = *transform();
    const float dt = engine::Time::deltaTime();

    const float wantedHeading = Heading(*target);
    const float wantedHeight = target->position().y + height;
    const float heading = Mathf::LerpAngle(Heading(self), wantedHeading, rotationDamping * dt);
    const float newHeight = Mathf::Lerp(self.position().y, wantedHeight, heightDamping * dt);

    // Only heading and height lag; the horizontal place follows the target exactly.
    const Quaternion turn = Quaternion::AngleAxis(heading, Vector3::up());
    Vector3 place = target->position() - turn * Vector3::forward() * distance;
    place.y = newHeight;
    self.SetPosition(place);
    self.LookAt(*target, Vector3::up());
}
