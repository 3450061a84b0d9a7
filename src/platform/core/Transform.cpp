// The transform tree: local values, lazily cached world values, re-parenting and conversions.
#include <algorithm>

#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"

namespace engine {

// ---- watchers ----

PoseWatcher::PoseWatcher(Transform& watched) : watched(&watched), next(watched.watchers) {
    // Goes in at the head of the transform's singly linked list, so the newest watcher is reported
    // first.
    watched.watchers = this;
}

PoseWatcher::~PoseWatcher() {
    // Comes before the early return: a watcher whose transform is gone may still be on a log,
    // which would keep a dangling pointer.
    Leave();
    if (!watched) return;
    // Walks the links rather than the nodes, so the head is unhooked the same way as any later
    // watcher.
    PoseWatcher** link = &watched->watchers;
    while (*link != this) link = &(*link)->next;
    *link = next;
}

void PoseWatcher::ReportTo(MoveLog* to) {
    // The same log again changes nothing, so a watcher already listed keeps its place. A new log
    // gets no entry here; the next MarkDirty on a clean pose adds it.
    if (to == log) return;
    Leave();
    log = to;
}

// Leaves a hole rather than shifting the others: their places stay right.
void PoseWatcher::Leave() {
    // The slot means something only while listed. After a Drain it is out of date, and writing
    // through it could hit another watcher's entry.
    if (!listed) return;
    log->entries[slot] = nullptr;
    listed = false;
}

Transform::~Transform() {
    // Watchers may outlive the transform; the null tells their destructor not to walk a list whose
    // head is gone.
    for (PoseWatcher* w = watchers; w; w = w->next) w->watched = nullptr;
}

void Transform::ReportMove() {
    for (PoseWatcher* w = watchers; w; w = w->next) {
        // The listed test holds a watcher to one entry however often the pose goes stale before
        // the log is drained.
        if (w->log && !w->listed) w->log->Add(*w);
    }
}

// A clean node has clean ancestors, so a node already dirty has a dirty subtree.
void Transform::MarkDirty() {
    // This early return also skips the count and the watchers: only the change from clean to stale
    // is reported, not each write. Ten SetLocalPosition calls with no read between them bump
    // poseChanges at most once.
    if (dirty) return;
    dirty = true;
    ++poseChanges;
    if (watchers) ReportMove();
    inverseDirty = true;
    for (Transform* child : childList) {
        // The raw list is walked here, so the empty slots of children that left must be skipped.
        if (child) child->MarkDirty();
    }
}

void Transform::AddChild(Transform* child) {
    // The slot counts holes too, so it matches the place push_back is about to fill without
    // closing them first.
    child->slot = static_cast<std::uint32_t>(childList.size());
    childList.push_back(child);
}

void Transform::LeaveParent() {
    if (!parentTransform) return;
    // Relies on slot being this child's exact place in the list; a wrong slot would drop a sibling
    // instead.
    parentTransform->childList[slot] = nullptr;
    ++parentTransform->childHoles;
    parentTransform = nullptr;
}

void Transform::CloseHoles() const {
    // Erasing keeps the order but shifts later children, so the slots are numbered again: {A,
    // null, C} becomes {A, C} and C's slot goes from 2 to 1.
    std::erase(childList, nullptr);
    childHoles = 0;
    for (std::size_t i = 0; i < childList.size(); ++i) childList[i]->slot = static_cast<std::uint32_t>(i);
}

void Transform::UpdateWorld() const {
    if (!dirty) return;
    const Matrix4x4 local = Matrix4x4::TRS(localPos, localRot, localScl);
    if (parentTransform) {
        // The parent is brought up to date first, all the way to the root. This keeps the rule
        // MarkDirty depends on: a clean node never has a stale ancestor.
        parentTransform->UpdateWorld();
        worldMatrix = parentTransform->worldMatrix * local;
        // Normalized at each level, so rounding does not build up down a deep tree.
        worldRot = Quaternion::Normalize(parentTransform->worldRot * localRot);
        worldScale = Vector3::Scale(parentTransform->worldScale, localScl);
    } else {
        worldMatrix = local;
        worldRot = localRot;
        worldScale = localScl;
    }
    // Elements 12 to 14 are the translation column of the matrix.
    worldPos = Vector3(worldMatrix.m[12], worldMatrix.m[13], worldMatrix.m[14]);
    dirty = false;
    inverseDirty = true;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPos = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    localRot = Quaternion::Normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScl = s;
    MarkDirty();
}

Vector3 Transform::position() const {
    UpdateWorld();
    return worldPos;
}

// The translation column of parent * TRS(local) is the parent's matrix applied to the local
// position, term for term in the same order (the last term times 1): the same float.
Vector3 Transform::PositionUncached() const {
    if (!dirty) return worldPos;
    // Brings the parent up to date but leaves this transform stale.
    return parentTransform ? parentTransform->localToWorldMatrix().MultiplyPoint3x4(localPos) : localPos;
}

void Transform::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    // Must come before the rotation: when this pose is stale, this call refreshes the parent,
    // whose worldRot is then read directly below.
    position = PositionUncached();
    if (!dirty) rotation = worldRot;
    else rotation = parentTransform ? Quaternion::Normalize(parentTransform->worldRot * localRot) : localRot;
}

void Transform::SetPosition(const Vector3& p) {
    // The parent's inverse matrix turns the world point into a local one; a root's local and world
    // positions are the same.
    SetLocalPosition(parentTransform ? parentTransform->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRot;
}

void Transform::SetRotation(const Quaternion& q) {
    // Solves parent * local = q for local, hence the inverse on the left.
    SetLocalRotation(parentTransform ? Quaternion::Inverse(parentTransform->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    // The position depends on the parent alone, so the turn that follows does not move it. The
    // second call finds the pose already stale and reports nothing more.
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale;
}

void Transform::SetUp(const Vector3& direction) {
    // Built from the world axis alone, so the present rotation has no influence on the result.
    SetRotation(Quaternion::FromToRotation(Vector3::up(), direction));
}

void Transform::SetRight(const Vector3& direction) {
    SetRotation(Quaternion::FromToRotation(Vector3::right(), direction));
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return worldMatrix;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    // Has to run before the flag is tested, since recomputing the world matrix is what makes the
    // kept inverse out of date.
    UpdateWorld();
    if (inverseDirty) {
        inverseMatrix = worldMatrix.inverse();
        inverseDirty = false;
    }
    return inverseMatrix;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return localToWorldMatrix().MultiplyPoint3x4(local);
}
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return worldToLocalMatrix().MultiplyPoint3x4(world);
}
Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    return Quaternion::Inverse(rotation()) * world;
}
Vector3 Transform::TransformVector(const Vector3& local) const {
    return localToWorldMatrix().MultiplyVector(local);
}
Vector3 Transform::InverseTransformVector(const Vector3& world) const {
    return worldToLocalMatrix().MultiplyVector(world);
}

// ---- the tree ----

bool Transform::WouldCycle(const Transform* newParent) const {
    // Starts at the new parent itself, so putting a transform under itself counts as a cycle too.
    for (const Transform* t = newParent; t; t = t->parentTransform) {
        if (t == this) return true;
    }
    return false;
}

namespace {
// A zero parent scale cannot be divided out, so that axis keeps its world value: 6 under 2 gives
// 3, but 6 under 0 gives 6.
float SafeDivide(float a, float b) { return b != 0.0f ? a / b : a; }
}  // namespace

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parentTransform || !gameObject()->scene()) return;
    if (newParent && (WouldCycle(newParent) || !newParent->gameObject()->scene())) {
        Log::Write("SetParent: \"" + name() + "\" cannot be put under \"" + newParent->name() +
                   "\" (" + (WouldCycle(newParent) ? "it is its own ancestor" : "destroyed") + ")");
        return;
    }
    // Read while the old parent is still linked. The reads also leave this node clean, without
    // which MarkDirty below would return early and neither bump the count nor reach the children,
    // even when the local pose is kept.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    LeaveParent();
    parentTransform = newParent;
    if (newParent) newParent->AddChild(this);
    if (worldPositionStays) {
        // Each local value is the world value with the new parent's share taken out, so the next
        // UpdateWorld arrives at the old pose again.
        const Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
        localPos = newParent ? newParent->InverseTransformPoint(wp) : wp;
        localRot = newParent ? Quaternion::Normalize(Quaternion::Inverse(newParent->rotation()) * wr) : wr;
        localScl = {SafeDivide(ws.x, ps.x), SafeDivide(ws.y, ps.y), SafeDivide(ws.z, ps.z)};
    }
    MarkDirty();
    if (newParent && newParent->gameObject()->scene() != gameObject()->scene()) {
        detail::EngineAccess::MoveToScene(*gameObject(), *newParent->gameObject()->scene());
    }
    detail::EngineAccess::RefreshTree(*gameObject());
}

void Transform::Unlink() {
    // Taken before leaving the parent, since these getters go through it. With no parent, the
    // local values set below are the world values.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    LeaveParent();
    for (Transform* child : childList) {
        if (child) child->parentTransform = nullptr;
    }
    childList.clear();
    childHoles = 0;
    localPos = wp;
    localRot = wr;
    localScl = ws;
    MarkDirty();
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parentTransform) t = t->parentTransform;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    // childCount leaves out the holes, and children() closes them before indexing, so the index
    // counts only children still present.
    if (index < 0 || index >= childCount()) {
        Log::Write("GetChild: \"" + name() + "\" has no child " + std::to_string(index) + " (it has " +
                   std::to_string(childCount()) + ")");
        return nullptr;
    }
    return children()[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (parentTransform) {
        // Called for its effect: closing the holes makes slot the true index.
        parentTransform->children();
        return static_cast<int>(slot);
    }
    const Scene* scene = gameObject()->scene();
    if (!scene) return 0;
    int index = 0;
    // A root's index is the number of roots listed before it in the scene; objects with a parent
    // are passed over.
    for (const Ref<GameObject>& go : scene->objects()) {
        if (go.Get() == gameObject()) return index;
        if (!go->transform()->parentTransform) ++index;
    }
    return 0;
}

// Roots keep their creation order; only children can be reordered.
void Transform::SetSiblingIndex(int index) {
    if (!parentTransform) return;
    // Holes must be closed first, or the renumbering loop below would go through a null entry.
    parentTransform->children();
    auto& list = parentTransform->childList;
    list.erase(list.begin() + slot);
    // Clamped after the erase, when the list is one shorter. Moving A to 2 in {A, B, C} leaves {B,
    // C} and inserts at its end: {B, C, A}. An index of 9 also becomes 2, as does the childCount
    // passed by SetAsLastSibling.
    const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->slot = static_cast<std::uint32_t>(i);
}

void Transform::SetAsLastSibling() {
    if (parentTransform) SetSiblingIndex(parentTransform->childCount());
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (at && !path.empty()) {
        const std::size_t slash = path.find('/');
        // For "Body/Door" the first pass takes "Body" and leaves "Door"; the second finds no slash
        // and takes the rest. The first child with a matching name wins, and later namesakes are
        // not tried if the path fails below it.
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : at->children()) {
            if (child->name() == part) {
                next = child;
                break;
            }
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    // Still being at the start means the path was empty, which counts as not found.
    return const_cast<Transform*>(at == this ? nullptr : at);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parentTransform) {
        if (t == &ancestor) return true;
    }
    return false;
}

// ---- motion ----

// Turning makes the world pose stale again: it is read without being cached.
void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    const Vector3 direction = worldPosition - PositionUncached();
    // Closer than 1e-6 units there is no usable direction, so the rotation is left as it is.
    if (direction.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::LookAt(const Transform& target, const Vector3& worldUp) {
    LookAt(target.position(), worldUp);
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulers);
    // A turn multiplied on the right is about the object's own axes, on the left about the
    // world's.
    if (relativeTo == Space::Self) SetLocalRotation(localRot * turn);
    else SetRotation(turn * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Self) {
        SetRotation(rotation() * Quaternion::AngleAxis(degrees, axis));
    } else {
        SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
    }
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    // TransformDirection only rotates, so a Self move of (0, 0, 2) covers 2 world units whatever
    // the scale.
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(translation)
                                                         : translation));
}

}  // namespace engine
