// Colliders: the shapes that take part in contacts, triggers and ray casts. A collider belongs
// to the nearest rigid body on its object or above it; without one it is static.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/render/Bounds.h"

namespace engine {

class Mesh;
class Rigidbody;

namespace detail {
struct ColliderState;
}

// The shapes the physics world knows. A collider of kind None (a wheel) has no shape of its
// own: it never touches anything but still belongs to its rigid body.
enum class ColliderKind { Box, Sphere, Capsule, Mesh, None };

// The base of every collider. Layer and tag come from the object (GameObject::layer, tag).
// Disabling a collider (or its object) takes it out of the world; touching pairs it was part
// of get their exit callbacks.
class Collider : public Behaviour {
public:
    ~Collider() override;

    ColliderKind kind() const { return shapeKind; }

    // A trigger reports overlaps (OnTriggerEnter/Stay/Exit) instead of colliding.
    bool isTrigger() const { return trigger; }
    void SetIsTrigger(bool value);

    // Scenery that is placed once and never moves or changes parent (the city): the physics
    // step stops checking its pose, which it otherwise does for every static collider. The
    // pose is read when the collider joins the world (enabled) and when this is switched off.
    // Has no effect on a collider that belongs to a rigid body.
    bool fixedInPlace() const { return fixed; }
    void SetFixedInPlace(bool value);

    // The live rigid body this collider moves with, or null (static or disabled).
    Rigidbody* attachedRigidbody() const;

    // The world-space box around the collider as the physics world has it (a disabled
    // collider reads as a zero-size box at its object's position).
    Bounds bounds() const;

    // The subsystem's state (its .cpp files only).
    detail::ColliderState& state() const { return *shape; }

protected:
    explicit Collider(ColliderKind kind);
    // Subclasses call this when a shape parameter changes: the shape is rebuilt before the
    // next physics step or query.
    void ShapeChanged();

    void OnComponentEnable() override;
    void OnComponentDisable() override;

private:
    ColliderKind shapeKind;
    bool trigger = false;
    bool fixed = false;
    std::unique_ptr<detail::ColliderState> shape;
};

// A box of `size` around `center` (object local space; the object's scale applies).
class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(ColliderKind::Box) {}
    Vector3 center() const { return boxCenter; }
    void SetCenter(const Vector3& value);
    Vector3 size() const { return boxSize; }
    // Negative components count as their size.
    void SetSize(const Vector3& value);

private:
    Vector3 boxCenter;
    Vector3 boxSize = Vector3::one();
};

// A sphere; the largest component of the object's scale scales the radius.
class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(ColliderKind::Sphere) {}
    Vector3 center() const { return sphereCenter; }
    void SetCenter(const Vector3& value);
    float radius() const { return sphereRadius; }
    void SetRadius(float value);

private:
    Vector3 sphereCenter;
    float sphereRadius = 0.5f;
};

// A capsule along a local axis (0 x, 1 y, 2 z); `height` is end to end, caps included, and is
// never less than twice the radius.
class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(ColliderKind::Capsule) {}
    Vector3 center() const { return capsuleCenter; }
    void SetCenter(const Vector3& value);
    float radius() const { return capsuleRadius; }
    void SetRadius(float value);
    float height() const { return capsuleHeight; }
    void SetHeight(float value);
    int direction() const { return axis; }
    // Values other than 0, 1, 2 are refused with a log line.
    void SetDirection(int value);

private:
    Vector3 capsuleCenter;
    float capsuleRadius = 0.5f;
    float capsuleHeight = 2.0f;
    int axis = 1;
};

// A triangle mesh in object local space (the object's scale applies): the city's ground and
// other fixed scenery. Meant for static colliders and kinematic bodies; a dynamic body with a
// mesh collider collides only with convex shapes.
class MeshCollider final : public Collider {
public:
    MeshCollider() : Collider(ColliderKind::Mesh) {}
    // Three indices per triangle. Bad input (an index out of range, a count not a multiple of
    // 3) is refused with a log line naming the object, and the collider keeps its old mesh.
    bool SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    // The same from a render mesh (its vertices and triangles).
    bool SetMesh(const Mesh& mesh);
    const std::vector<Vector3>& vertices() const { return meshVertices; }
    const std::vector<int>& indices() const { return meshIndices; }

private:
    std::vector<Vector3> meshVertices;
    std::vector<int> meshIndices;
};

}  // namespace engine
