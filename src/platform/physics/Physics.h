// Scene-wide physics settings and queries: gravity, layer masks and ray casts against the
// colliders of the active scene.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;
namespace detail {
class PhysicsWorld;
}

// What a ray cast found. The pointers are valid for the frame in which the cast was made.
struct RaycastHit {
    Vector3 point;          // where the ray met the surface, in world space
    Vector3 normal;         // unit surface normal at `point`, facing the ray's start
    float distance = 0.0f;  // from the ray's origin to `point`
    Collider* collider = nullptr;
    // The rigid body the collider belongs to, or null for a static collider.
    Rigidbody* rigidbody = nullptr;
    // The rigid body's transform if there is one, else the collider's.
    Transform* transform = nullptr;
};

class Physics {
public:
    // Layer 2 is "Ignore Raycast": the default mask leaves it out.
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;

    // (0, -9.81, 0) until changed; a change reaches every scene's world at once.
    static Vector3 gravity();
    static void SetGravity(const Vector3& value);

    // Casts a ray through the active scene's solid colliders and reports the nearest one whose
    // object's layer is in `layerMask`. Trigger colliders are never hit. A ray that starts
    // inside a collider ignores it, and when that collider belongs to a rigid body, the whole
    // body (so a car's sensor mounted inside its own colliders never sees its own car).
    // `direction` need not be unit length; a zero direction or a non-positive distance hits
    // nothing. Colliders and bodies changed since the last physics step are taken into account.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers);
    // As above, also ignoring every collider under `ignoreRoot` (null ignores nothing).
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance, int layerMask, const Transform* ignoreRoot);

    // Sweeps a sphere of `radius` from `origin` along `direction` through the active scene's
    // static solid colliders (no triggers, no rigid bodies, nothing under `ignoreRoot`) and
    // reports the first one it meets: `hit.distance` is how far the sphere's centre travelled
    // before touching it, `hit.point` the touching point. A sphere that starts overlapping a
    // collider reports it at distance 0.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                           RaycastHit& hit, float maxDistance, const Transform* ignoreRoot);
};

// A ray sensor: Physics::Raycast with the ignoring root, cast again only when the ray or
// something it could meet may have changed since its last cast. Between physics steps nothing
// moves, so a frame without a step (the display outpaces the physics) reuses the answer; and a
// ray that stays put (a standing body's feet) keeps its answer while nothing solid moves within
// its reach.
class RaySensor {
public:
    bool Cast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
              int layerMask, const Transform* ignoreRoot);

private:
    bool Same(const Vector3& o, const Vector3& d, float length, int mask, const Transform* root) const;
    // Whether something solid may have moved within the kept ray's reach since its cast.
    bool MayHaveChanged(const detail::PhysicsWorld& now) const;

    const void* world = nullptr;
    std::uint64_t changes = 0, layerChanges = 0;
    Vector3 origin, direction;
    float maxDistance = 0.0f;
    int layerMask = 0;
    const Transform* ignoreRoot = nullptr;
    bool found = false;
    RaycastHit last;
};

}  // namespace engine
