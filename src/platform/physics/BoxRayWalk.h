// The one broadphase walk behind our ray casts: it visits objects along the ray as Bullet's
// rayTest does, meets boxes with the exact test (EnterBox), and leaves every other shape, and a
// ray that starts inside a box, to Bullet's own test. Bullet's convex cast iterates to a
// tolerance and is most of a ray's cost. For the physics subsystem's own files; game code never
// includes it.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletAccess.h"

namespace engine::detail {

// What differs between kinds of ray is given by `Rules`:
//   Result          the ray result type (a btCollisionWorld::RayResultCallback, copyable);
//   result          the result this walk fills;
//   kIntoCompounds  whether a compound made only of boxes is met box by box, exactly;
//   Wanted(proxy, object)  whether the object is tested at all;
//   Report(object, normal, fraction, child)  a box hit nearer than the result's, its normal in
//                   world space; `child` is the compound's child index, -1 for a lone box.
template <class Rules>
class BoxRayWalk final : public btBroadphaseRayCallback {
public:
    static void Cast(btBroadphaseInterface& broadphase, Rules& rules, const btVector3& from,
                     const btVector3& to) {
        BoxRayWalk walk(rules, from, to);
        broadphase.rayTest(from, to, walk);
    }

    BoxRayWalk(Rules& rules, const btVector3& from, const btVector3& to)
        : rules(rules), from(from), to(to) {
        const btVector3 span = to - from;
        const btVector3 direction = span.normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = direction[i] == 0 ? BT_LARGE_FLOAT : 1 / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = direction.dot(span);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (rules.result.m_closestHitFraction == 0) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!rules.Wanted(*proxy, *object)) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE &&
            Box(*object, pose, static_cast<const btBoxShape&>(*shape), -1)) {
            return true;
        }
        if constexpr (Rules::kIntoCompounds) {
            if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE &&
                Boxes(*object, pose, static_cast<const btCompoundShape&>(*shape))) {
                return true;
            }
        }
        const btTransform start(btQuaternion::getIdentity(), from);
        const btTransform end(btQuaternion::getIdentity(), to);
        btCollisionWorld::rayTestSingle(start, end, object, shape, pose, rules.result);
        return true;
    }

private:
    // False when the ray starts inside the box (faces included).
    bool Box(const btCollisionObject& object, const btTransform& pose, const btBoxShape& box,
             int child) {
        const btVector3 a = pose.invXform(from), b = pose.invXform(to);
        const btVector3 half = box.getHalfExtentsWithMargin();
        btScalar fraction = 1;
        btVector3 normal;
        if (!bullet::EnterBox(a, b, half, fraction, normal)) return !bullet::InsideBox(a, half);
        if (fraction >= rules.result.m_closestHitFraction) return true;
        rules.Report(object, pose.getBasis() * normal, fraction, child);
        return true;
    }

    // False unless every child is a box the ray does not start in. A child that holds the start
    // hands the whole compound to Bullet, so what its earlier siblings reported is taken back.
    bool Boxes(const btCollisionObject& object, const btTransform& pose,
               const btCompoundShape& compound) {
        const int children = compound.getNumChildShapes();
        for (int i = 0; i < children; ++i) {
            if (compound.getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
        }
        const typename Rules::Result before = rules.result;
        for (int i = 0; i < children; ++i) {
            const auto& box = static_cast<const btBoxShape&>(*compound.getChildShape(i));
            if (!Box(object, pose * compound.getChildTransform(i), box, i)) {
                rules.result = before;
                return false;
            }
        }
        return true;
    }

    Rules& rules;
    const btVector3 from, to;
};

}  // namespace engine::detail
