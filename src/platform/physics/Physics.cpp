// Scene-wide physics: gravity, ray casts with our rules, the stepping system and the Bullet
// access points that the vehicle subsystem builds on.
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxRayWalk.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {
namespace {

// Answers ray and sphere queries against the active scene's Bullet world and keeps gravity and
// stepping in line across the loaded scenes. A query checks its input, lets the world prepare
// itself, walks the broadphase with a filter that applies the rules for triggers, layers and
// ignored objects, and turns the nearest accepted hit into a RaycastHit. RaySensor puts a kept
// answer in front of the same cast and repeats it when the ray, the layers or the world near it
// may have changed. The vehicle ray skips the preparation because it runs within a step.
Vector3 gravityValue{0.0f, -9.81f, 0.0f};

// An endless ray is cut here: far beyond the city, near enough for float precision.
constexpr float kLongestRay = 10000.0f;

// Steps the world of every loaded scene that has one.
class PhysicsSystem final : public EngineSystem {
public:
    void FixedStep(Scene& scene, float dt) override {
        if (auto* world = scene.FindExtension<detail::PhysicsWorld>()) world->Step(dt);
    }
};

PhysicsSystem& TheSystem() {
    // One instance serves all scenes, and being static it keeps the same address for as long as
    // the engine may use it.
    static PhysicsSystem system;
    return system;
}

// The nearest hit that our rules let through: no triggers, only layers in the mask, nothing
// under `ignoreRoot`, nothing that contains the ray's start (and then none of that body).
class RayFilter final : public btCollisionWorld::RayResultCallback {
public:
    RayFilter(const btVector3& from, int layerMask, const Transform* ignoreRoot)
        : from(from), layers(static_cast<unsigned>(layerMask)), ignoreRoot(ignoreRoot) {}

    // The early test, made before any exact shape test. A lone collider can be judged fully here;
    // for a body only the ignored root and the ray's start are checked, because which of its
    // colliders is hit, and so its layer, is not known until addSingleResult.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!object->hasContactResponse()) return false;
        if (const detail::ColliderState* c = detail::ColliderStateOf(*object)) {
            return !Skips(c->owner) &&
                   !detail::ShapeContains(*c->shape, object->getWorldTransform(), from);
        }
        if (const detail::BodyState* b = detail::BodyStateOf(*object)) {
            // A body's colliders hang under its transform: under the ignored root, all of them
            // would be skipped one by one after an exact test against each.
            if (ignoreRoot && b->transform->IsChildOf(*ignoreRoot)) return false;
            return !StartsInside(*b);
        }
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        // For a compound shape the triangle index carries the number of the child that was hit;
        // without shape info, -1 stands for no child.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = detail::ColliderOf(*r.m_collisionObject, child);
        // Handing back the unchanged fraction rejects this hit without shortening the ray, so a
        // collider behind it can still be found.
        if (!c || Skips(*c)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        // Bullet may report the normal in the object's own frame, and the object's rotation then
        // brings it into world space.
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    Collider* collider = nullptr;
    btVector3 normal{0, 1, 0};

private:
    bool Skips(const Collider& c) const {
        if (c.isTrigger()) return true;
        const int layer = c.gameObject()->layer();
        // The range test comes first because shifting a 32-bit value by a negative amount or by
        // more than 31 is undefined. Layer 3 with mask 8 passes, since 8 >> 3 is 1; with mask 7
        // the result is 0 and the collider is skipped.
        if (layer < 0 || layer > 31 || ((layers >> layer) & 1u) == 0) return true;
        return ignoreRoot && c.transform()->IsChildOf(*ignoreRoot);
    }

    // One solid around the start excludes the whole body, so a ray that begins inside a car does
    // not hit that car's other parts.
    bool StartsInside(const detail::BodyState& b) const {
        const btCollisionShape* shape = b.body.getCollisionShape();
        const btTransform& pose = b.body.getWorldTransform();
        // Child transforms apply only while the compound is the shape in use; otherwise the solid
        // sits at the body's own pose. Solid i must match compound child i, so the two lists have
        // to keep the same order.
        const bool compound = b.compound && shape == b.compound.get();
        for (std::size_t i = 0; i < b.solids.size(); ++i) {
            // The child's place is relative to the body: an unrotated body at x = 10 with a child
            // at x = 2 puts the solid at x = 12.
            const btTransform at =
                compound ? pose * b.compound->getChildTransform(static_cast<int>(i)) : pose;
            if (detail::ShapeContains(*b.solids[i]->shape, at, from)) return true;
        }
        return false;
    }

    btVector3 from;
    unsigned layers;
    const Transform* ignoreRoot;
};

// Scene queries' rules for the shared box walk: RayFilter's, and the boxes of a body's compound
// met exactly too (a pursuit car's sensors mostly meet other cars).
struct QueryRules {
    using Result = RayFilter;
    static constexpr bool kIntoCompounds = true;

    bool Wanted(const btBroadphaseProxy& /*proxy*/, btCollisionObject& object) const {
        // Calling the ray filter's own test keeps the box walk and Bullet's ray test under the
        // same rules.
        return result.needsCollision(object.getBroadphaseHandle());
    }

    void Report(const btCollisionObject& object, const btVector3& normal, btScalar fraction,
                int child) {
        // The child number goes into the triangle index, where addSingleResult looks for it. The
        // info lives on the stack, which is enough because the filter reads it during the call and
        // keeps no pointer to it.
        btCollisionWorld::LocalShapeInfo info{-1, child};
        btCollisionWorld::LocalRayResult hit(&object, child >= 0 ? &info : nullptr, normal,
                                             fraction);
        result.addSingleResult(hit, true);
    }

    RayFilter& result;
};

// Rejects NaN as well as infinity, either of which would spoil the positions worked out from the
// vector.
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void FillHit(const RayFilter& ray, const btVector3& from, const btVector3& to, float length,
             RaycastHit& hit) {
    // A zero normal cannot be normalised, as that would divide by its length, so straight up
    // stands in for it.
    btVector3 n = ray.normal.length2() > 0 ? ray.normal.normalized() : btVector3(0, 1, 0);
    // A ray going down by (0, -10, 0) with normal (0, -1, 0) has a dot product of 10, so the
    // normal is turned to (0, 1, 0).
    if (n.dot(to - from) > 0) n = -n;  // always facing the ray's start
    hit.point = bullet::FromBt(from.lerp(to, ray.m_closestHitFraction));
    hit.normal = bullet::FromBt(n);
    // The fraction runs from 0 at the start to 1 at the end: 0.25 of a 40 unit ray is a distance
    // of 10.
    hit.distance = ray.m_closestHitFraction * length;
    hit.collider = ray.collider;
    const detail::BodyState* body = detail::BodyStateOf(*ray.m_collisionObject);
    hit.rigidbody = body ? &body->owner : nullptr;
    // A hit on a body reports the body's transform, even if the collider sits on a child object.
    hit.transform = hit.rigidbody ? hit.rigidbody->transform() : hit.collider->transform();
}

// The first static solid collider that a swept sphere meets, under the same rules as a ray.
class SweepFilter final : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepFilter(const btVector3& from, const btVector3& to, const Transform* ignoreRoot)
        : ClosestConvexResultCallback(from, to), ignoreRoot(ignoreRoot) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Anything with a body is refused, which is what limits the sweep to static colliders and
        // lets NearerSweepHit leave the rigid body null.
        if (!object->hasContactResponse() || detail::BodyStateOf(*object)) return false;
        const detail::ColliderState* c = detail::ColliderStateOf(*object);
        return c && !Skips(c->owner);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        Collider* c = detail::ColliderOf(*r.m_hitCollisionObject, -1);
        if (!c || Skips(*c)) return m_closestHitFraction;
        // The base class shortens the sweep and stores the point and normal. The collider is set
        // together with them so that all describe the same hit.
        collider = c;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    Collider* collider = nullptr;

private:
    bool Skips(const Collider& c) const {
        if (c.isTrigger()) return true;
        return ignoreRoot && c.transform()->IsChildOf(*ignoreRoot);
    }

    const Transform* ignoreRoot;
};

// Bullet's sweep of a sphere can slip past the face of a long box (its convex cast gives up
// from some start points): static boxes are also met here, exactly, grown by the radius (a face
// is met where the sphere touches it, an edge or a corner a little early).
class BoxSweep final : public btBroadphaseAabbCallback {
public:
    BoxSweep(const SweepFilter& filter, const btVector3& from, const btVector3& to, btScalar radius)
        : filter(filter), from(from), to(to), radius(radius) {}

    // Returns true in every case so that the walk goes on: boxes arrive in no useful order, and a
    // later one may be nearer.
    bool process(const btBroadphaseProxy* proxy) override {
        if (!filter.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const btCollisionShape* shape = object->getCollisionShape();
        // Shapes other than boxes are left to Bullet's own sweep.
        if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
        const btTransform& pose = object->getWorldTransform();
        // Growing the box lets the sphere be treated as a point moving along its centre line: half
        // extents (2, 1, 5) and radius 0.5 give (2.5, 1.5, 5.5).
        const btVector3 grown = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin() +
                                btVector3(radius, radius, radius);
        // In the box's own frame its faces line up with the axes, so a rotated box needs no
        // special handling.
        const btVector3 a = pose.invXform(from), b = pose.invXform(to);
        btScalar t = 0;
        btVector3 n(0, 0, 0);
        // A start already inside the grown box skips EnterBox and keeps t at 0 with a zero normal:
        // a touch before any movement, with no face to name.
        if (!bullet::InsideBox(a, grown) && !bullet::EnterBox(a, b, grown, t, n)) return true;
        // Only a strictly nearer box replaces the kept one. The initial 1 also turns away a box
        // met just at the very end of the path.
        if (t >= fraction) return true;
        fraction = t;
        normal = pose.getBasis() * n;
        collider = detail::ColliderOf(*object, -1);
        return true;
    }

    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
    Collider* collider = nullptr;

private:
    const SweepFilter& filter;
    const btVector3 from, to;
    const btScalar radius;
};

// The nearer of Bullet's sweep and the exact box test, as a hit.
bool NearerSweepHit(const SweepFilter& sweep, const BoxSweep& boxes, const btVector3& from,
                    const btVector3& to, float radius, float length, RaycastHit& hit) {
    const bool swept = sweep.hasHit() && sweep.collider;
    // On equal fractions Bullet's hit is preferred, because the box test must be strictly nearer.
    if (boxes.collider && (!swept || boxes.fraction < sweep.m_closestHitFraction)) {
        // The fraction gives the sphere's centre at the touch, and the surface lies one radius
        // back along the normal: a centre at height 0.5 over a floor, radius 0.5, gives a point at
        // height 0.
        hit.point = bullet::FromBt(from.lerp(to, boxes.fraction) - boxes.normal * radius);
        hit.normal = bullet::FromBt(boxes.normal);
        // Distance is how far the centre has travelled, not how far away the touched point is.
        hit.distance = boxes.fraction * length;
        hit.collider = boxes.collider;
    } else if (swept) {
        hit.point = bullet::FromBt(sweep.m_hitPointWorld);
        hit.normal = bullet::FromBt(sweep.m_hitNormalWorld.normalized());
        hit.distance = sweep.m_closestHitFraction * length;
        hit.collider = sweep.collider;
    } else {
        return false;
    }
    hit.rigidbody = nullptr;
    hit.transform = hit.collider->transform();
    return true;
}

}  // namespace

namespace detail {

// Registers the stepping system whenever a world is asked for, so a scene's world is stepped
// without separate setup. With no current engine the world is still returned.
PhysicsWorld& WorldOf(Scene& scene) {
    PhysicsWorld& world = scene.Extension<PhysicsWorld>();
    if (Engine* engine = Engine::Current()) engine->AddSystem(&TheSystem());
    return world;
}

}  // namespace detail

Vector3 Physics::gravity() { return gravityValue; }

void Physics::SetGravity(const Vector3& value) {
    // A value with NaN or infinity is ignored and the previous gravity stays.
    if (!Finite(value)) return;
    gravityValue = value;
    Engine* engine = Engine::Current();
    if (!engine) return;
    for (Scene* scene : engine->LoadedScenes()) {
        // Scenes without a physics world are passed over; setting gravity does not create one.
        if (auto* world = scene->FindExtension<detail::PhysicsWorld>()) world->SetGravity(value);
    }
}

namespace {

// Looks for a world without creating one. Null means no engine or no physics in the active scene,
// and the callers answer that with no hit.
detail::PhysicsWorld* ActiveWorld() {
    Engine* engine = Engine::Current();
    return engine ? engine->ActiveScene().FindExtension<detail::PhysicsWorld>() : nullptr;
}

// Expects the caller to have prepared the world. On false, the hit is left untouched.
bool CastIn(detail::PhysicsWorld& world, const Vector3& origin, const Vector3& direction,
            RaycastHit& hit, float maxDistance, int layerMask, const Transform* ignoreRoot) {
    const float length = std::min(maxDistance, kLongestRay);
    const float span = direction.magnitude();
    // The comparisons are negated so that NaN fails too: NaN > 0 is false, which makes the check
    // return. Zero or negative lengths and a zero direction end here as well.
    if (!(length > 0.0f) || !(span > 0.0f) || !Finite(origin) || !std::isfinite(span)) return false;
    const btVector3 from = bullet::ToBt(origin);
    // Dividing by the span means the direction need not be a unit vector: (0, 0, 4) with length 10
    // ends 10 units away, not 40.
    const btVector3 to = from + bullet::ToBt(direction / span) * length;
    RayFilter ray(from, layerMask, ignoreRoot);
    QueryRules rules{ray};
    detail::BoxRayWalk<QueryRules>::Cast(*world.dynamics().getBroadphase(), rules, from, to);
    if (!ray.hasHit()) return false;
    FillHit(ray, from, to, length, hit);
    return true;
}

// Exact comparison is intended, with no tolerance: the kept answer holds for this very ray, and
// the smallest movement calls for a new cast.
bool Identical(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The box that a ray cast as CastIn casts it lies in, grown a little for rounding.
void Reach(const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& low, Vector3& high) {
    // From (0, 1, 0) along (0, 0, 2) for 10 units, the box runs from (-0.01, 0.99, -0.01) to
    // (0.01, 1.01, 10.01). Without the slack an axis-aligned ray would have a box with no
    // thickness.
    constexpr float kSlack = 0.01f;
    const float span = direction.magnitude();
    const Vector3 end = span > 0.0f ? origin + direction / span * std::min(maxDistance, kLongestRay) : origin;
    low = Vector3(std::min(origin.x, end.x), std::min(origin.y, end.y), std::min(origin.z, end.z)) -
          Vector3::one() * kSlack;
    high = Vector3(std::max(origin.x, end.x), std::max(origin.y, end.y), std::max(origin.z, end.z)) +
           Vector3::one() * kSlack;
}

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask, const Transform* ignoreRoot) {
    detail::PhysicsWorld* world = ActiveWorld();
    if (!world) return false;
    // Must come before the cast, so that the query meets the world in its prepared state.
    world->PrepareQuery();
    return CastIn(*world, origin, direction, hit, maxDistance, layerMask, ignoreRoot);
}

bool RaySensor::Same(const Vector3& o, const Vector3& d, float length, int mask,
                     const Transform* root) const {
    return Identical(o, origin) && Identical(d, direction) && length == maxDistance &&
           mask == layerMask && root == ignoreRoot;
}

// The box the kept ray lies in is worked out only when it is asked about: a sensor that moves
// every frame never needs it.
bool RaySensor::MayHaveChanged(const detail::PhysicsWorld& now) const {
    // An equal count means nothing has changed, which settles the usual case before any box is
    // computed.
    if (now.changes() == changes) return false;
    Vector3 low, high;
    Reach(origin, direction, maxDistance, low, high);
    return now.MayHaveChanged(changes, bullet::ToBt(low), bullet::ToBt(high));
}

bool RaySensor::Cast(const Vector3& o, const Vector3& d, RaycastHit& hit, float length, int mask,
                     const Transform* root) {
    detail::PhysicsWorld* now = ActiveWorld();
    if (!now) return false;
    now->PrepareQuery();
    // Layer changes are compared separately because the mask test depends on the layers of the
    // objects, and a new layer could let a collider in or out with the ray unchanged.
    const bool same = now == world && GameObject::LayerChanges() == layerChanges && Same(o, d, length, mask, root);
    // The order matters: MayHaveChanged looks at the kept ray, which describes the present
    // question only if it is the same one.
    if (!same || MayHaveChanged(*now)) {
        // A miss is kept just like a hit, so a sensor facing empty space also avoids repeated
        // casts.
        found = CastIn(*now, o, d, last, length, mask, root);
        world = now;
        layerChanges = GameObject::LayerChanges();
        origin = o, direction = d, maxDistance = length, layerMask = mask, ignoreRoot = root;
    }
    // Moved forward even when the kept answer was reused: the changes up to now have been found
    // not to matter, so the next call needs to look only at later ones.
    changes = now->changes();  // the answer holds at this count
    // On a miss the caller's hit keeps its old contents, as with a plain ray cast.
    if (found) hit = last;
    return found;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask) {
    return Raycast(origin, direction, hit, maxDistance, layerMask, nullptr);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int layerMask) {
    RaycastHit ignored;
    return Raycast(origin, direction, ignored, maxDistance, layerMask, nullptr);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hit, float maxDistance, const Transform* ignoreRoot) {
    const float length = std::min(maxDistance, kLongestRay);
    const float span = direction.magnitude();
    if (!(length > 0.0f) || !(span > 0.0f) || !(radius > 0.0f) || !Finite(origin)) return false;
    Engine* engine = Engine::Current();
    auto* world = engine ? engine->ActiveScene().FindExtension<detail::PhysicsWorld>() : nullptr;
    if (!world || !std::isfinite(span)) return false;
    world->PrepareQuery();
    const btVector3 from = bullet::ToBt(origin);
    const btVector3 to = from + bullet::ToBt(direction / span) * length;
    // Bullet's sweep and the box test share this filter, so both consider the same colliders. The
    // box test holds a reference to it and must not outlive it.
    SweepFilter sweep(from, to, ignoreRoot);
    btSphereShape sphere(radius);
    btTransform start(btQuaternion::getIdentity(), from), end(btQuaternion::getIdentity(), to);
    world->dynamics().convexSweepTest(&sphere, start, end, sweep);
    BoxSweep boxes(sweep, from, to, radius);
    // The search box covers the whole path widened by the radius: a sweep from x = 0 to x = 10
    // with radius 0.5 looks from -0.5 to 10.5. Without the widening, a box touched by the sphere's
    // side alone could be missed.
    const btVector3 reach(radius, radius, radius);
    btVector3 low = from, high = from;
    low.setMin(to);
    high.setMax(to);
    world->dynamics().getBroadphase()->aabbTest(low - reach, high + reach, boxes);
    return NearerSweepHit(sweep, boxes, from, to, radius, length, hit);
}

namespace bullet {

btDiscreteDynamicsWorld& World(Scene& scene) { return detail::WorldOf(scene).dynamics(); }

// The pointer leads into the body's own state, so it is valid no longer than that state and must
// not be deleted.
btRigidBody* Body(Rigidbody& body) { return &body.state().body; }

void AddAction(Scene& scene, btActionInterface* action) {
    detail::WorldOf(scene).AddAction(action);
}

void RemoveAction(Scene& scene, btActionInterface* action) {
    // Finding rather than creating the world means that removal from a scene without physics does
    // nothing.
    if (auto* world = scene.FindExtension<detail::PhysicsWorld>()) world->RemoveAction(action);
}

// Called inside the step: the world is up to date and must not be rebuilt here.
void* SceneRaycaster::castRay(const btVector3& from, const btVector3& to,
                              btVehicleRaycasterResult& result) {
    auto* world = scene->FindExtension<detail::PhysicsWorld>();
    if (!world) return nullptr;
    // No root is ignored here. A vehicle whose body contains the start of its wheel ray is left
    // out by the filter's test of the ray's start.
    RayFilter ray(from, Physics::DefaultRaycastLayers, nullptr);
    world->dynamics().rayTest(from, to, ray);
    if (!ray.hasHit()) return nullptr;
    result.m_hitPointInWorld = from.lerp(to, ray.m_closestHitFraction);
    // The same fallback and turning as in FillHit, so the normal handed to the vehicle faces the
    // ray's start.
    btVector3 n = ray.normal.length2() > 0 ? ray.normal.normalized() : btVector3(0, 1, 0);
    result.m_hitNormalInWorld = n.dot(to - from) > 0 ? -n : n;
    result.m_distFraction = ray.m_closestHitFraction;
    // The vehicle code gets the body that was hit, so it can take account of ground that moves.
    if (detail::BodyState* body = detail::BodyStateOf(*ray.m_collisionObject)) return &body->body;
    return &btTypedConstraint::getFixedBody();  // a static collider: Bullet wants a rigid body
}

}  // namespace bullet
}  // namespace engine
