// The wheels' ground ray. Bullet's ray test against a convex shape is a convex cast: its quick
// form is off by up to a couple of centimetres from step to step (a resting car shivers on it)
// and its exact form costs most of a chase. A box has a plain exact answer: the slab test.
#include "platform/vehicle/GroundRay.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>
#include <utility>

namespace engine::detail {
namespace {

// Where the segment from `from` to `to` (in the box's frame) enters the box, and the face it
// enters through. A segment that starts inside does not enter.
bool EnterBox(const btVector3& from, const btVector3& to, const btVector3& half,
              btScalar& fraction, btVector3& normal) {
    const btVector3 d = to - from;
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < btScalar(1e-12)) {
            if (std::fabs(from[i]) > half[i]) return false;
            continue;
        }
        btScalar near = (-half[i] - from[i]) / d[i], far = (half[i] - from[i]) / d[i];
        btScalar face = -1;
        if (near > far) std::swap(near, far), face = 1;
        if (near > enter) enter = near, axis = i, side = face;
        if (far < leave) leave = far;
        if (enter > leave) return false;
    }
    if (axis < 0) return false;
    fraction = enter;
    normal = btVector3(0, 0, 0);
    normal[axis] = side;
    return true;
}

class GroundRayCast final : public btBroadphaseRayCallback {
public:
    GroundRayCast(const btVector3& from, const btVector3& to, const btCollisionObject& self)
        : from(from), to(to), self(self) {
        btVector3 dir = to - from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == &self || !object->hasContactResponse()) return true;
        if ((proxy->m_collisionFilterMask & btBroadphaseProxy::DefaultFilter) == 0) return true;
        Test(*object, *object->getCollisionShape(), object->getWorldTransform());
        return true;
    }

    GroundHit hit;

private:
    void Test(const btCollisionObject& object, const btCollisionShape& shape, const btTransform& pose) {
        if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) return TestBox(object, shape, pose);
        if (shape.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            const auto& compound = static_cast<const btCompoundShape&>(shape);
            for (int i = 0; i < compound.getNumChildShapes(); ++i)
                Test(object, *compound.getChildShape(i), pose * compound.getChildTransform(i));
            return;
        }
        TestOther(object, shape, pose);
    }

    void TestBox(const btCollisionObject& object, const btCollisionShape& shape, const btTransform& pose) {
        const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        btScalar fraction;
        btVector3 normal;
        if (!EnterBox(pose.invXform(from), pose.invXform(to), half, fraction, normal)) return;
        if (fraction >= hit.fraction && hit.object) return;
        Keep(object, fraction, pose.getBasis() * normal);
    }

    // Meshes and round shapes: Bullet's exact tests.
    void TestOther(const btCollisionObject& object, const btCollisionShape& shape, const btTransform& pose) {
        btCollisionWorld::ClosestRayResultCallback ray(from, to);
        ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        btTransform start = btTransform::getIdentity(), end = btTransform::getIdentity();
        start.setOrigin(from);
        end.setOrigin(to);
        btCollisionWorld::rayTestSingle(start, end, const_cast<btCollisionObject*>(&object),
                                        &shape, pose, ray);
        if (!ray.hasHit() || (hit.object && ray.m_closestHitFraction >= hit.fraction)) return;
        Keep(object, ray.m_closestHitFraction, ray.m_hitNormalWorld);
    }

    void Keep(const btCollisionObject& object, btScalar fraction, btVector3 normal) {
        normal.normalize();
        if (normal.dot(to - from) > 0) normal = -normal;
        hit.fraction = fraction;
        hit.normal = normal;
        hit.point = from.lerp(to, fraction);
        hit.object = &object;
    }

    btVector3 from, to;
    const btCollisionObject& self;
};

}  // namespace

bool CastGroundRay(btCollisionWorld& world, const btCollisionObject& self, const btVector3& from,
                   const btVector3& to, GroundHit& hit) {
    GroundRayCast ray(from, to, self);
    world.getBroadphase()->rayTest(from, to, ray);
    if (!ray.hit.object) return false;
    hit = ray.hit;
    return true;
}

}  // namespace engine::detail
