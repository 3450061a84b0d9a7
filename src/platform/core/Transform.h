// Position, rotation and scale of an object, and its place in the tree of objects. World values
// are cached and recomputed lazily when a local value of the object or of an ancestor changes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

enum class Space { Self, World };

class MoveLog;
class Transform;

// A subsystem's interest in one transform's pose (physics keeps one for each collider and
// body). While it reports to a log, it is put on that log, once until taken off, each time the
// pose goes stale, so that its owner need look again only at the poses that may have changed.
class PoseWatcher {
public:
    explicit PoseWatcher(Transform& watched);
    ~PoseWatcher();
    PoseWatcher(const PoseWatcher&) = delete;
    PoseWatcher& operator=(const PoseWatcher&) = delete;

    // Reports to `log` from now on (null: to none), leaving the log it was on. A log must not
    // go while watchers report to it.
    void ReportTo(MoveLog* log);

private:
    friend class MoveLog;
    friend class Transform;

    void Leave();

    Transform* watched;            // null once the transform is gone
    PoseWatcher* next = nullptr;   // the transform's next watcher
    MoveLog* log = nullptr;
    std::uint32_t slot = 0;        // its place on the log while on it
    bool listed = false;
};

// The watchers whose transforms' poses went stale since they were last taken off.
class MoveLog {
public:
    MoveLog() = default;
    MoveLog(const MoveLog&) = delete;
    MoveLog& operator=(const MoveLog&) = delete;

    bool empty() const { return entries.empty(); }
    // Takes every watcher off, calling `visit` with each in the order they were put on.
    template <class Visit>
    void Drain(Visit&& visit) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            PoseWatcher* w = entries[i];
            if (!w) continue;
            w->listed = false;
            visit(*w);
        }
        entries.clear();
    }
    void Clear() {
        Drain([](PoseWatcher&) {});
    }

private:
    friend class PoseWatcher;
    friend class Transform;

    void Add(PoseWatcher& w) {
        w.slot = static_cast<std::uint32_t>(entries.size());
        w.listed = true;
        entries.push_back(&w);
    }

    std::vector<PoseWatcher*> entries;  // null where a watcher left before being taken off
};

class Transform final : public Component {
public:
    Vector3 localPosition() const { return localPos; }
    void SetLocalPosition(const Vector3& p);
    Quaternion localRotation() const { return localRot; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 localScale() const { return localScl; }
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return localRot.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // World scale as the product of the local scales (exact without skew).
    Vector3 lossyScale() const;

    // The world position and rotation, to the bit what position() and rotation() give, without
    // caching this transform's world values when they are stale: for a pose read once per move
    // (a car's ray sensors), where the full world matrix would be worked out for nothing.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(const Vector3& direction) { SetRotation(Quaternion::LookRotation(direction)); }
    void SetUp(const Vector3& direction);
    void SetRight(const Vector3& direction);

    Transform* parent() const { return parentTransform; }
    // Re-parents (null: to the scene root). With `worldPositionStays` the world pose is kept,
    // otherwise the local one. Refused with a log line if it would make a cycle.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(childList.size() - childHoles); }
    // The i-th child in order; null (and a log line) when out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const {
        if (childHoles > 0) CloseHoles();
        return childList;
    }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a path through children such as "Body/Door"; null if none.
    Transform* Find(std::string_view path) const;
    // True if this is `ancestor` or lies under it.
    bool IsChildOf(const Transform& ancestor) const;

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    // Rotation only (no scale).
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const;
    // Rotation and scale (no translation).
    Vector3 TransformVector(const Vector3& local) const;
    Vector3 InverseTransformVector(const Vector3& world) const;

    // Turns so that forward points at the target and up is as close to `worldUp` as possible.
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up());
    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    void Translate(const Vector3& translation, Space relativeTo = Space::Self);

    const Matrix4x4& localToWorldMatrix() const;

    // Bumped each time the cached world pose goes stale (a change to this transform or to an
    // ancestor). Read the pose, then keep the count: a later change shows as a different count.
    // Each bump (and each re-parenting, which bumps it) puts this transform's watchers on their
    // logs. Lets the physics step skip objects that did not move.
    std::uint32_t poseVersion() const { return poseChanges; }
    const Matrix4x4& worldToLocalMatrix() const;

    ~Transform() override;

private:
    // Made by its GameObject only.
    Transform() = default;
    friend struct detail::EngineAccess;
    friend class GameObject;
    friend class PoseWatcher;

    void MarkDirty();
    void ReportMove();
    void AddChild(Transform* child);
    void LeaveParent();
    void CloseHoles() const;
    void UpdateWorld() const;
    Vector3 PositionUncached() const;
    bool WouldCycle(const Transform* newParent) const;
    // Detaches from the parent, keeping the world pose (destruction; children first).
    void Unlink();

    Vector3 localPos;
    Quaternion localRot;
    Vector3 localScl = Vector3::one();
    Transform* parentTransform = nullptr;
    // A child that leaves empties its slot at once; the holes are closed, in order, when the
    // list is next read, so a parent losing many children does not shift the rest each time.
    mutable std::vector<Transform*> childList;
    mutable std::uint32_t childHoles = 0;
    std::uint32_t slot = 0;  // this transform's place in its parent's list

    mutable Matrix4x4 worldMatrix;
    mutable Matrix4x4 inverseMatrix;
    mutable Vector3 worldPos;
    mutable Quaternion worldRot;
    mutable Vector3 worldScale = Vector3::one();
    PoseWatcher* watchers = nullptr;
    std::uint32_t poseChanges = 0;
    mutable bool dirty = true;
    mutable bool inverseDirty = true;
};

}  // namespace engine
