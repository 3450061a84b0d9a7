// The wheels' ground ray: the nearest solid surface along a short segment, exact and cheap for
// boxes (the city and most bodies are boxes) and through Bullet's own tests for other shapes.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine::detail {

struct GroundHit {
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 1, 0};  // unit length, facing the segment's start
    btScalar fraction = 1;      // of the way from the start to the end
    const btCollisionObject* object = nullptr;
};

// The nearest surface from `from` to `to` that can carry a wheel: anything but `self` and objects
// without a contact response (trigger zones). A box that holds `from` is not seen from inside.
bool CastGroundRay(btCollisionWorld& world, const btCollisionObject& self, const btVector3& from,
                   const btVector3& to, GroundHit& hit);

}  // namespace engine::detail
