// The chase camera's placement after each frame's updates.
#include "scene/CameraFollow.h"

#include "platform/core/Math.h"
#include "platform/core/Time.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

void CameraFollow::LateUpdate() {
    if (!target) return;
    engine::Transform& self = *transform();
    const float dt = engine::Time::deltaTime();

    const float wantedHeading = target->eulerAngles().y;
    const float wantedHeight = target->position().y + height;
    const float heading = Mathf::LerpAngle(self.eulerAngles().y, wantedHeading, rotationDamping * dt);
    const float newHeight = Mathf::Lerp(self.position().y, wantedHeight, heightDamping * dt);

    // Only heading and height lag; the horizontal place follows the target exactly.
    const Quaternion turn = Quaternion::Euler(0.0f, heading, 0.0f);
    Vector3 place = target->position() - turn * Vector3::forward() * distance;
    place.y = newHeight;
    self.SetPosition(place);
    self.LookAt(*target, Vector3::up());
}
