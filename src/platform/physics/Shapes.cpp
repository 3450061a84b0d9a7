// Bullet shapes for our colliders (scaled to their objects), the poses they sit at, and the
// point-inside tests that ray casts use to ignore the collider they start in.
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxRayWalk.h"
#include "platform/physics/BulletAccess.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine::detail {
namespace {

// Builds the Bullet shape of each collider from its settings and its object's scale, and finds the
// way back from a Bullet object to the collider or body it stands for. BuildShape puts the scale
// into the shape itself, so ColliderWorldPose carries only position and rotation, and
// ShapeContains tests points in that same unscaled frame. The lookups rest on the user index and
// pointer stored on each Bullet object. The last part casts rays against solid objects, writing
// the hit into the caller's Bullet callback. This constant is the floor for box half sizes and for
// radii, so flat or zero-scaled colliders still get a usable shape.
constexpr float kSmallest = 1e-4f;

// Lets mirrored objects, with negative scale, give positive sizes.
Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

std::unique_ptr<btCollisionShape> MakeBox(const BoxCollider& box, const Vector3& scale) {
    // Bullet takes half sizes: size 2 at scale -3 gives 3.
    Vector3 half = Vector3::Scale(box.size(), Abs(scale)) * 0.5f;
    half = Vector3::Max(half, Vector3(kSmallest, kSmallest, kSmallest));
    // Bullet thins the margin of a thin box itself.
    return std::make_unique<btBoxShape>(bullet::ToBt(half));
}

// A sphere shape cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 2, 3)
// becomes 1.5.
std::unique_ptr<btCollisionShape> MakeSphere(const SphereCollider& sphere, const Vector3& scale) {
    const Vector3 s = Abs(scale);
    const float r = std::fabs(sphere.radius()) * std::max({s.x, s.y, s.z});
    return std::make_unique<btSphereShape>(std::max(r, kSmallest));
}

std::unique_ptr<btCollisionShape> MakeCapsule(const CapsuleCollider& capsule,
                                              const Vector3& scale) {
    const Vector3 s = Abs(scale);
    const int axis = capsule.direction();
    // The modulo picks the two axes across the capsule, for axis 1 those are 2 and 0; the wider
    // one sets the radius.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float r = std::max(std::fabs(capsule.radius()) * across, kSmallest);
    // Our height includes the round caps, Bullet's does not: height 2 with radius 0.5 leaves a
    // cylinder of 1. A capsule shorter than its own width ends at 0 and is a ball.
    const float cylinder = std::max(0.0f, std::fabs(capsule.height()) * s[axis] - 2.0f * r);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

// The mesh is copied scaled: Bullet's array points into these copies.
std::unique_ptr<btCollisionShape> MakeMesh(ColliderState& c, const MeshCollider& mesh,
                                           const Vector3& scale) {
    // The built shape reads these arrays in place, so they may change only here, together with a
    // new shape.
    c.meshVertices.clear();
    // The scale keeps its sign here, unlike for the other kinds, so a mirrored object gets a
    // mirrored mesh.
    for (const Vector3& v : mesh.vertices())
        c.meshVertices.push_back(bullet::ToBt(Vector3::Scale(v, scale)));
    c.meshIndices = mesh.indices();
    // Leaves the collider with a null shape, which BuildShape stores as it is.
    if (c.meshIndices.empty()) return nullptr;
    // Three indices make a triangle; the vertex stride is that of a btVector3, which has a fourth,
    // unused component.
    c.meshArrays = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(c.meshIndices.size() / 3), c.meshIndices.data(),
        3 * static_cast<int>(sizeof(int)), static_cast<int>(c.meshVertices.size()),
        c.meshVertices[0].m_floats, static_cast<int>(sizeof(btVector3)));
    // The triangle tree is built right here, with compressed bounds, so each rebuild of a mesh
    // costs time in proportion to its size.
    return std::make_unique<btBvhTriangleMeshShape>(c.meshArrays.get(), true);
}

Vector3 CenterOf(const Collider& c) {
    switch (c.kind()) {
        case ColliderKind::Box:
            return static_cast<const BoxCollider&>(c).center();
        case ColliderKind::Sphere:
            return static_cast<const SphereCollider&>(c).center();
        case ColliderKind::Capsule:
            return static_cast<const CapsuleCollider&>(c).center();
        default:
            // Mesh vertices are already in the object's space and need no offset.
            return Vector3::zero();
    }
}

// Slides the point along the axis to the nearest place on the inner segment, then compares what
// remains with the radius. With half height 0.5 and radius 0.5, a point 0.9 up the axis keeps 0.4,
// and 0.16 <= 0.25 puts it inside.
bool CapsuleContains(const btCapsuleShape& capsule, btVector3 local) {
    const int axis = capsule.getUpAxis();
    const btScalar half = capsule.getHalfHeight();
    local[axis] -= std::clamp(local[axis], -half, half);
    return local.length2() <= capsule.getRadius() * capsule.getRadius();
}

}  // namespace

// Replaces the collider's shape for the given scale. The shape ends up null for kind None and for
// a mesh without indices.
void BuildShape(ColliderState& c, const Vector3& scale) {
    std::unique_ptr<btCollisionShape> made;
    switch (c.owner.kind()) {
        case ColliderKind::Box:
            made = MakeBox(static_cast<const BoxCollider&>(c.owner), scale);
            break;
        case ColliderKind::Sphere:
            made = MakeSphere(static_cast<const SphereCollider&>(c.owner), scale);
            break;
        case ColliderKind::Capsule:
            made = MakeCapsule(static_cast<const CapsuleCollider&>(c.owner), scale);
            break;
        case ColliderKind::Mesh:
            made = MakeMesh(c, static_cast<const MeshCollider&>(c.owner), scale);
            break;
        case ColliderKind::None:
            break;
    }
    // The old shape is destroyed by this assignment, before the mesh arrays it may point into are
    // cleared below.
    c.shape = std::move(made);
    if (c.owner.kind() != ColliderKind::Mesh) {
        c.meshArrays.reset();
        c.meshVertices.clear();
        c.meshIndices.clear();
    }
}

btTransform ColliderWorldPose(const Collider& collider) {
    const Transform* t = collider.transform();
    // The centre goes through the full transform, scale included, since an offset stretches with
    // the object; the sizes were scaled when the shape was built.
    return bullet::ToBt(t->TransformPoint(CenterOf(collider)), t->rotation());
}

bool ShapeContains(const btCollisionShape& shape, const btTransform& pose, const btVector3& point) {
    // Undoes position and rotation only, which is enough because the shape already holds scaled
    // sizes. Points exactly on a sphere or capsule surface count as inside.
    const btVector3 local = pose.invXform(point);
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            return bullet::InsideBox(
                local, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin());
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
            return local.length2() <= r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE:
            return CapsuleContains(static_cast<const btCapsuleShape&>(shape), local);
        default:
            return false;  // meshes are surfaces, with no inside
    }
}

// Walks from the collider's own object up to the root and takes the first live body, so the
// nearest one wins. A body that is not live is passed over and the search goes on above it.
Rigidbody* FindOwnerBody(const Collider& collider) {
    for (const Transform* t = collider.transform(); t; t = t->parent()) {
        for (Component* c : t->gameObject()->components()) {
            auto* body = dynamic_cast<Rigidbody*>(c);
            if (body && body->isLive()) return body;
        }
    }
    return nullptr;
}

ColliderState* ColliderStateOf(const btCollisionObject& object) {
    // The index says what type the untyped pointer has, so it must be checked before the cast.
    if (object.getUserIndex() != kRoleCollider) return nullptr;
    return static_cast<ColliderState*>(object.getUserPointer());
}

BodyState* BodyStateOf(const btCollisionObject& object) {
    if (object.getUserIndex() != kRoleBody) return nullptr;
    return static_cast<BodyState*>(object.getUserPointer());
}

// An object that stands for a single collider answers at once; for a body the hit child picks one
// of its solids. The result is null for a body without solids and for objects of neither role.
Collider* ColliderOf(const btCollisionObject& object, int childIndex) {
    if (ColliderState* c = ColliderStateOf(object)) return &c->owner;
    BodyState* b = BodyStateOf(object);
    if (!b || b->solids.empty()) return nullptr;
    // Only a compound's child indices name colliders (a single shape's are triangles).
    const bool compound = b->compound && b->body.getCollisionShape() == b->compound.get();
    // Any index that cannot name a child, such as -1, falls back to the first solid.
    if (!compound || childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) {
        return &b->solids.front()->owner;
    }
    // Children were added in the order of `solids`, so child 2 is solids[2].
    return &b->solids[static_cast<std::size_t>(childIndex)]->owner;
}

}  // namespace engine::detail

namespace engine::bullet {

// Clips the segment against the three pairs of faces of a box centred on the origin. From (-3, 0,
// 0) to (1, 0, 0) with half size 1, x gives 0.5 to 1, so the fraction is 0.5 and the normal (-1,
// 0, 0). The outputs are written only when it returns true.
bool EnterBox(const btVector3& from, const btVector3& to, const btVector3& half,
              btScalar& fraction, btVector3& normal) {
    const btVector3 span = to - from;
    btScalar enter = 0, leave = 1;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to these faces would divide by zero below; it either misses or is not
        // limited by them.
        if (span[i] == 0) {
            if (std::fabs(from[i]) > half[i]) return false;  // beside the box, running along it
            continue;
        }
        btScalar t0 = (-half[i] - from[i]) / span[i], t1 = (half[i] - from[i]) / span[i];
        // Going in the negative direction meets the far face first, so the two are put in order.
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) enter = t0, axis = i;
        leave = std::min(leave, t1);
        // It has left one pair of faces before entering another. A box behind the start ends here
        // too, as `leave` turns negative while `enter` is at least 0.
        if (enter > leave) return false;
    }
    // No face was crossed after the start, so the segment began inside the box or on its surface,
    // which is not an entry.
    if (axis < 0) return false;
    fraction = enter;
    normal.setZero();
    // Points against the direction of travel on the axis entered last.
    normal[axis] = span[axis] > 0 ? -1 : 1;
    return true;
}

namespace {

// Nothing of `self`, no trigger zones, Bullet's collision groups; a compound's boxes met one by
// one or left to Bullet whole.
template <bool intoCompounds>
struct SolidRules {
    using Result = btCollisionWorld::ClosestRayResultCallback;
    static constexpr bool kIntoCompounds = intoCompounds;

    // Each side's group must be in the other's mask, as in Bullet's own ray filter. A null `self`
    // leaves nothing out.
    bool Wanted(const btBroadphaseProxy& proxy, const btCollisionObject& object) const {
        if (&object == self || !object.hasContactResponse()) return false;
        return (proxy.m_collisionFilterGroup & result.m_collisionFilterMask) != 0 &&
               (result.m_collisionFilterGroup & proxy.m_collisionFilterMask) != 0;
    }

    // Overwrites the earlier hit without comparing fractions, so it must be called only for a hit
    // nearer than the last.
    void Report(const btCollisionObject& object, const btVector3& normal, btScalar fraction,
                int /*child*/) {
        result.m_closestHitFraction = fraction;
        result.m_collisionObject = &object;
        result.m_hitNormalWorld = normal;
        result.m_hitPointWorld = result.m_rayFromWorld.lerp(result.m_rayToWorld, fraction);
    }

    const btCollisionObject* self;
    Result& result;
};

template <bool intoCompounds>
void SolidRayTest(btCollisionWorld& world, const btCollisionObject* self,
                  btCollisionWorld::ClosestRayResultCallback& result) {
    // The callback is input as well as output: its ray ends and collision filter must be set
    // before the cast.
    SolidRules<intoCompounds> rules{self, result};
    detail::BoxRayWalk<SolidRules<intoCompounds>>::Cast(*world.getBroadphase(), rules,
                                                        result.m_rayFromWorld, result.m_rayToWorld);
}

}  // namespace

// A compound stays with Bullet's test for the wheels: their contacts, and so every replay, rest
// on it.
void GroundRayTest(btCollisionWorld& world, const btCollisionObject* self,
                   btCollisionWorld::ClosestRayResultCallback& result) {
    SolidRayTest<false>(world, self, result);
}

// Filters like GroundRayTest, but meets the boxes inside a compound one by one, so the two can
// differ on bodies with several colliders.
void BoxExactRayTest(btCollisionWorld& world, const btCollisionObject* self,
                     btCollisionWorld::ClosestRayResultCallback& result) {
    SolidRayTest<true>(world, self, result);
}

}  // namespace engine::bullet
