// Colliders: their settings, registration with the scene's world while live, and the checks on
// mesh data given to a mesh collider.
#include "platform/physics/Collider.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"

namespace engine {

namespace detail {

// Holds collider settings and passes changes on to the physics world. Enabling a collider
// registers its state with its scene's world and disabling removes it. In between, setters store
// the new value and mark the state, and the Bullet side catches up at the next step or query.
// Shape setters all go through ShapeChanged, while mesh data is checked before it is stored.
ColliderState::ColliderState(Collider& owner)
    : PoseWatcher(*owner.transform()), owner(owner), transform(owner.transform()) {
    // Leads from a Bullet object back to this state. Since the raw address is stored, the state
    // must stay where it is; Collider keeps it on the heap through a unique_ptr.
    object.setUserPointer(this);
    object.setUserIndex(kRoleCollider);
}

ColliderState::~ColliderState() = default;

}  // namespace detail

// The state is built while the collider is still under construction, and its constructor already
// asks for transform(). The subclass's shape parameters do not exist yet at this point, so the
// state must not read them here.
Collider::Collider(ColliderKind kind)
    : shapeKind(kind), shape(std::make_unique<detail::ColliderState>(*this)) {}

// Defined here because the header only forward-declares ColliderState, and the unique_ptr needs
// the full type to delete it.
Collider::~Collider() = default;

void Collider::SetIsTrigger(bool value) {
    if (trigger == value) return;
    trigger = value;
    if (shape->world) shape->world->MarkDirty(*shape);
}

void Collider::SetFixedInPlace(bool value) {
    if (fixed == value) return;
    fixed = value;
    if (shape->world) shape->world->FixedChanged(*shape);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!isLive()) return nullptr;
    // The world's answer holds until something changes; wheels ask every step.
    if (shape->world && !shape->pending) return shape->body;
    // With a change pending, the recorded body may be out of date, so the owner is looked up
    // directly.
    return detail::FindOwnerBody(*this);
}

Bounds Collider::bounds() const {
    const Vector3 here = transform()->position();
    if (!isLive() || !shape->world) return Bounds(here, Vector3::zero());
    // Applies waiting changes first; otherwise a box resized a moment ago would still be measured
    // with its old shape.
    if (shape->pending) shape->world->Prepare();
    // Preparing does not guarantee a shape: a collider of kind None has none of its own.
    if (!shape->shape) return Bounds(here, Vector3::zero());
    btVector3 lo, hi;
    shape->shape->getAabb(detail::ColliderWorldPose(*this), lo, hi);
    Bounds b;
    b.SetMinMax(bullet::FromBt(lo), bullet::FromBt(hi));
    return b;
}

void Collider::ShapeChanged() {
    if (!shape->world) {
        // There is no world to notify, so the flag alone remembers the change.
        shape->shapeDirty = true;
        return;
    }
    // Rebuilt at the next step or query, never under the feet of a Bullet object using it.
    shape->shapeDirty = true;
    shape->world->MarkDirty(*shape);
}

void Collider::OnComponentEnable() {
    // An object outside any scene has no world to join, so nothing is registered.
    if (Scene* scene = gameObject()->scene()) detail::WorldOf(*scene).AddCollider(*shape);
}

void Collider::OnComponentDisable() {
    // Goes by the world recorded in the state, not the object's present scene, so the collider
    // leaves the world that holds it. The check covers a collider that was enabled without a
    // scene.
    if (shape->world) shape->world->RemoveCollider(*shape);
}

// ---- shapes ----

void BoxCollider::SetCenter(const Vector3& value) {
    boxCenter = value;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& value) {
    // Stored without signs, so (-2, 1, 3) reads back from size() as (2, 1, 3).
    boxSize = {std::fabs(value.x), std::fabs(value.y), std::fabs(value.z)};
    ShapeChanged();
}

void SphereCollider::SetCenter(const Vector3& value) {
    sphereCenter = value;
    ShapeChanged();
}

void SphereCollider::SetRadius(float value) {
    sphereRadius = std::fabs(value);
    ShapeChanged();
}

void CapsuleCollider::SetCenter(const Vector3& value) {
    capsuleCenter = value;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float value) {
    capsuleRadius = std::fabs(value);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    capsuleHeight = std::fabs(value);
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int value) {
    // A refused value returns before ShapeChanged, so the axis stays and no rebuild is asked for.
    if (value < 0 || value > 2) {
        Log::Write("CapsuleCollider on \"" + name() + "\": direction " + std::to_string(value) +
                   " is not 0 (x), 1 (y) or 2 (z); kept " + std::to_string(axis));
        return;
    }
    axis = value;
    ShapeChanged();
}

namespace {

// Empty when the data can make a mesh; otherwise what is wrong with it.
std::string MeshProblem(const std::vector<Vector3>& vertices, const std::vector<int>& indices) {
    // Empty lists pass, as zero is a multiple of 3; four indices are refused.
    if (indices.size() % 3 != 0) {
        return std::to_string(indices.size()) + " indices is not a whole number of triangles";
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // The vertex count is an exclusive limit: with 4 vertices, indices 0 to 3 pass and 4 is
        // refused.
        if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= vertices.size()) {
            return "index " + std::to_string(i) + " (" + std::to_string(indices[i]) +
                   ") is outside the " + std::to_string(vertices.size()) + " vertices";
        }
    }
    // Covers vertices that no triangle uses as well.
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vector3& v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            return "vertex " + std::to_string(i) + " is not a finite point";
        }
    }
    return {};
}

}  // namespace

bool MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    // Checked before either member is touched, so vertices and indices are replaced together or
    // not at all.
    const std::string problem = MeshProblem(vertices, indices);
    if (!problem.empty()) {
        Log::Write("MeshCollider on \"" + name() + "\": mesh refused: " + problem);
        return false;
    }
    meshVertices = std::move(vertices);
    meshIndices = std::move(indices);
    ShapeChanged();
    return true;
}

bool MeshCollider::SetMesh(const Mesh& mesh) {
    std::vector<int> indices;
    indices.reserve(mesh.triangles.size());
    for (std::uint32_t i : mesh.triangles) {
        // An index too large for int is out of range for any vertex list we take.
        indices.push_back(i > static_cast<std::uint32_t>(INT32_MAX) ? -1 : static_cast<int>(i));
    }
    // The vertices are copied, so later edits to the render mesh do not reach the collider. The
    // other overload does the checking: an index of 3000000000 arrives there as -1 and is refused,
    // and the log shows -1.
    return SetMesh(mesh.vertices, std::move(indices));
}

}  // namespace engine
