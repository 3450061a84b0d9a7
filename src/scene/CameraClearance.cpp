// The camera's pull-in in front of walls and ground.
#include "scene/CameraClearance.h"

#include "platform/physics/Physics.h"
#include "scene/CameraFollow.h"

using engine::Vector3;

void CameraClearance::LateUpdate() {
    engine::Transform& self = *transform();
    engine::Transform* parent = self.parent();
    if (!follow || !follow->target || !shot || !parent) {
        self.SetLocalPosition(Vector3::zero());
        return;
    }
    // Leaves out this node's own offset, so last frame's shift never feeds into this one.
    const Vector3 wanted = parent->TransformPoint(shot->localPosition());
    const Vector3 focus = follow->target->position() + Vector3::up() * focusHeight;
    const Vector3 toWanted = wanted - focus;
    const float length = toWanted.magnitude();
    engine::RaycastHit hit;
    Vector3 place = wanted;
    // Too short a line has no direction and would spoil the division below.
    if (length > 1e-3f &&
        engine::Physics::SphereCast(focus, radius, toWanted, hit, length, follow->target.Get())) {
        // A hit at 4 on a line of 10 puts the camera four tenths along.
        place = focus + toWanted * (hit.distance / length);
    }
    // Holds while this node has no rotation or scale.
    self.SetLocalPosition(parent->InverseTransformPoint(place) - shot->localPosition());
}
