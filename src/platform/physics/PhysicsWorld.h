// The physics subsystem's own state (its .cpp files only): what each collider and rigid body
// keeps on the Bullet side, and the per-scene world that steps them and reports their contacts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/BlockPool.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletAccess.h"
#include "platform/physics/Contacts.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Scene;

namespace detail {

class PhysicsWorld;

// Which of our states a Bullet collision object stands for (its user index; the user pointer
// points at the state).
enum ObjectRole : int { kRoleCollider = 1, kRoleBody = 2 };

// Broadphase groups. Pairs are only formed where something can move and something reports or
// responds: static and kinematic solids never meet each other, static triggers never meet
// static solids (the rules the game was designed for).
enum FilterGroup : int {
    kGroupDynamic = 1,
    kGroupStatic = 2,
    kGroupKinematic = 4,
    kGroupStaticTrigger = 8,
    kGroupBodyTrigger = 16,
};

// Where a state stands in its world's per-step checks, when it is in none.
inline constexpr std::uint32_t kNotWatched = ~std::uint32_t{0};

// The fields read every step come first, together. Its watcher reports to its world's log of
// moved colliders while it is registered. Pooled, as Bullet visits every object each step.
struct ColliderState final : PoseWatcher, BlockPool<ColliderState> {
    explicit ColliderState(Collider& owner);
    ~ColliderState();

    Collider& owner;
    Transform* const transform;         // the owner's, fixed for its life
    const Transform* parent = nullptr;  // as of the last resolution: a change means re-parenting
    std::uint32_t poseVersion = 0;
    bool objectInWorld = false;
    bool shapeDirty = true;
    bool pending = false;           // queued for resolution at the next step or query
    bool onBodyObject = false;      // on its body's own object: re-parenting cannot change that
    std::uint32_t watchIndex = kNotWatched;
    PhysicsWorld* world = nullptr;  // the world it is registered with, while live
    Rigidbody* body = nullptr;      // the body it belongs to (resolved by the world)
    Vector3 builtScale = Vector3::one();
    std::unique_ptr<btCollisionShape> shape;  // scaled to the object; null: touches nothing
    std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
    std::vector<btVector3> meshVertices;  // scaled copies the mesh shape points into
    std::vector<int> meshIndices;
    ListenerCache listeners;
    btCollisionObject object;  // its own object: static colliders and every trigger
};

// Its watcher reports to its world's log of moved bodies while it is registered. Pooled, as
// Bullet visits every body each step.
struct BodyState final : PoseWatcher, BlockPool<BodyState> {
    explicit BodyState(Rigidbody& owner);
    ~BodyState();

    Rigidbody& owner;
    Transform* const transform;
    std::uint32_t poseVersion = 0;
    bool kinematic = false;
    bool inWorld = false;
    bool pending = false;
    bool moveQueued = false;   // MovePosition / MoveRotation wait for the next step
    bool movedByCall = false;  // the last step swept it to a queued pose
    bool wasActive = false;    // awake after the previous step (its last move is written too)
    bool useGravity = true;
    std::uint32_t watchIndex = kNotWatched;
    PhysicsWorld* world = nullptr;
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    Vector3 centerOfMass;
    Vector3 startVelocity;  // before the current step: the speed things met at
    Vector3 movePosition;
    Quaternion moveRotation;
    std::vector<ColliderState*> colliders;  // every collider that belongs to it
    std::vector<ColliderState*> solids;     // the ones in its shape, in child order
    std::unique_ptr<btCompoundShape> compound;
    btVector3 boxLow{0, 0, 0}, boxHigh{0, 0, 0};  // its shape's box at the pose last noted
    ListenerCache listeners;
    btRigidBody body;
};

// Every live, enabled rigid body and collider of one scene, in one Bullet world.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    btDiscreteDynamicsWorld& dynamics() { return world; }
    // Counts the changes that a ray could see: steps, and colliders and bodies that joined, left,
    // moved or changed shape. The same ray cast at the same count finds the same thing.
    std::uint64_t changes() const { return changeCount; }
    // False when nothing a ray lying within the box `low`..`high` could meet has changed since
    // the count `since`: no solid object moved into, out of or inside the box, and nothing
    // joined, left or changed shape anywhere. Answers true for a count from before the
    // previous step, which is as far back as moves are kept.
    bool MayHaveChanged(std::uint64_t since, const btVector3& low, const btVector3& high) const;
    ContactTracker& contacts() { return tracker; }

    void AddCollider(ColliderState& c);
    void RemoveCollider(ColliderState& c);
    void AddBody(BodyState& b);
    void RemoveBody(BodyState& b);
    // Queues a collider (or body) whose shape, role or owner changed.
    void MarkDirty(ColliderState& c);
    void MarkDirty(BodyState& b);
    // A collider's fixedInPlace switch changed: it leaves or joins the per-step pose checks
    // (joining, it is placed anew, as it may have moved unseen).
    void FixedChanged(ColliderState& c);
    // Rebuilds a body at once (a kinematic switch must hold for an impulse given right after).
    void RebuildNow(BodyState& b);
    // A MovePosition / MoveRotation for the next step.
    void QueueMove(BodyState& b);

    // Brings Bullet up to date with the scene: changed colliders and bodies, moved transforms.
    // Called before each step and each query.
    void Prepare();
    // Before a query: also refreshes the boxes of objects the last step moved.
    void PrepareQuery();
    void Step(float dt);

    void SetGravity(const Vector3& gravity) { world.setGravity(bullet::ToBt(gravity)); }
    void AddAction(btActionInterface* action);
    void RemoveAction(btActionInterface* action);

private:
    // The box a solid object swept in the move counted `at`: from its box before to its box after.
    struct MovedBox {
        std::uint64_t at;
        btVector3 low, high;
    };

    std::uint64_t changeCount = 0;
    std::uint64_t everywhereAt = 0;  // the last change whose reach is not known
    std::uint64_t movesSince = 0;    // the moves after this count are all in `moved`
    std::uint64_t stepAt = 0;        // the count as the last step began
    std::vector<MovedBox> movedBoxes;
    // What the per-step sync reads, packed so that a step touches little memory per object:
    // colliders with their own object (pose and parent) and colliders on a body's child
    // objects (parent only); every body in the world.
    struct ColliderWatch {
        const Transform* transform;
        std::uint32_t version;
        const Transform* parent;
        ColliderState* collider;
        bool ownObject;
    };
    struct BodyWatch {
        const Transform* transform;
        std::uint32_t version;
        BodyState* body;
    };

    void ChangedEverywhere() { everywhereAt = ++changeCount; }
    void NoteMove(BodyState& b);
    void DropOldMoves();
    void RebuildWatches();
    void SyncColliders();
    bool NeedsSync(const ColliderWatch& w) const;
    void SyncWatch(ColliderWatch& w);
    // The places in `watches` of the watchers taken off `log` whose checks would find a change,
    // in the order a pass over every watch would meet them.
    template <class State, class Changed>
    const std::vector<std::uint32_t>& TakeMoved(MoveLog& log, Changed changed);
    void ApplyPending();
    void Resolve(ColliderState& c);
    void Rebuild(BodyState& b);
    void SyncBodies(bool stepping);
    void TeleportWatch(BodyWatch& w);
    void SyncCollider(ColliderState& c);
    void Teleport(BodyState& b);
    void StartMoves();
    void WriteBack();
    void WritePose(BodyState& b);
    void AddOwnObject(ColliderState& c);
    void RemoveOwnObject(ColliderState& c);
    void Detach(ColliderState& c);
    void Attach(ColliderState& c, Rigidbody* body);

    // Shared by every world: its pools of contact points are megabytes, and making them again
    // for each scene would be most of a level change's physics cost.
    btDefaultCollisionConfiguration& config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    ContactTracker tracker;
    std::vector<ColliderState*> colliders;
    std::vector<BodyState*> bodies;
    std::vector<ColliderState*> dirtyColliders;
    std::vector<BodyState*> dirtyBodies;
    std::vector<btActionInterface*> actions;
    std::vector<ColliderWatch> colliderWatches;
    std::vector<BodyWatch> bodyWatches;
    std::vector<std::uint32_t> dynamicWatches;  // the places of dynamic bodies in bodyWatches
    // Watchers of registered colliders and bodies whose poses went stale since they were last
    // looked at. Just after the watches are rebuilt, every watch is looked at once instead.
    MoveLog movedColliders;
    MoveLog movedBodies;
    std::vector<std::uint32_t> movedWatches;  // scratch for TakeMoved
    std::vector<BodyState*> moves;  // queued moves; kept through the step for the write-back
    bool watchesStale = true;
    bool checkAllColliders = true;
    bool checkAllBodies = true;
    bool aabbsStale = false;
};

// The scene's world, made on first use (which also registers the stepping system).
PhysicsWorld& WorldOf(Scene& scene);
// The nearest live rigid body on the collider's object or above it, or null.
Rigidbody* FindOwnerBody(const Collider& collider);
// The collider's pose in world space: its object's pose with `center` applied.
btTransform ColliderWorldPose(const Collider& collider);
// Builds (or rebuilds) the collider's scaled shape; null for colliders that touch nothing.
void BuildShape(ColliderState& c, const Vector3& scale);
// True if the world-space point lies inside the collider's shape (never for meshes).
bool ShapeContains(const btCollisionShape& shape, const btTransform& pose, const btVector3& point);
// The collider behind a Bullet object: its own collider, or the child `childIndex` of a body.
Collider* ColliderOf(const btCollisionObject& object, int childIndex);
ColliderState* ColliderStateOf(const btCollisionObject& object);
BodyState* BodyStateOf(const btCollisionObject& object);
// The body frame: the object's pose moved to its centre of mass.
btTransform BodyFrame(const BodyState& b);
// The shape of bodies without solid colliders (shared; it touches nothing).
btCollisionShape* EmptyShape();
// Picks the body's shape: empty, its one collider's own shape, or a compound of them.
btCollisionShape* ShapeFor(BodyState& b, const btTransform& frame);
// Mass, inertia, kinematic flags and damping from the component's settings.
void ApplyMassProps(BodyState& b);
void ApplyGravity(BodyState& b, const Vector3& gravity);

}  // namespace detail
}  // namespace engine
