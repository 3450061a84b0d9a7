// The per-scene Bullet world: registration of colliders and bodies, the lazy rebuild of what
// changed, pose sync in both directions, and the fixed step with its contact scan.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace engine::detail {
namespace {

constexpr int kAllGroups = -1;

void MaskFor(const ColliderState& c, int& group, int& mask) {
    const bool trigger = c.owner.isTrigger();
    if (trigger && c.body) {
        group = kGroupBodyTrigger;
        mask = kAllGroups;
    } else if (trigger) {
        group = kGroupStaticTrigger;
        mask = kGroupDynamic | kGroupKinematic | kGroupBodyTrigger;
    } else {
        group = kGroupStatic;
        mask = kGroupDynamic | kGroupBodyTrigger;
    }
}

void MaskFor(const BodyState& b, int& group, int& mask) {
    if (b.solids.empty()) {
        group = 0;
        mask = 0;
    } else if (b.kinematic) {
        group = kGroupKinematic;
        mask = kGroupDynamic | kGroupStaticTrigger | kGroupBodyTrigger;
    } else {
        group = kGroupDynamic;
        mask = kAllGroups;
    }
}

template <class T>
void EraseOne(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

btDefaultCollisionConfiguration& SharedConfiguration() {
    static btDefaultCollisionConfiguration config;
    return config;
}

}  // namespace

PhysicsWorld::PhysicsWorld()
    : config(SharedConfiguration()), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    world.setGravity(bullet::ToBt(Physics::gravity()));
    // Only objects that moved need new boxes; the static city is placed once.
    world.setForceUpdateAllAabbs(false);
}

// Components may outlive their scene's world (handles keep them): cut every link to it.
PhysicsWorld::~PhysicsWorld() {
    tracker.Clear();
    for (btActionInterface* a : actions) world.removeAction(a);
    for (ColliderState* c : colliders) {
        c->ReportTo(nullptr);
        if (c->objectInWorld) world.removeCollisionObject(&c->object);
        c->objectInWorld = false;
        c->world = nullptr;
        c->body = nullptr;
        c->pending = false;
    }
    for (BodyState* b : bodies) {
        b->ReportTo(nullptr);
        if (b->inWorld) world.removeRigidBody(&b->body);
        b->inWorld = false;
        b->world = nullptr;
        b->pending = false;
        b->colliders.clear();
        b->solids.clear();
        b->body.setCollisionShape(EmptyShape());
        b->compound.reset();
    }
}

// ---- registration ----

void PhysicsWorld::AddCollider(ColliderState& c) {
    ChangedEverywhere();
    c.world = this;
    c.ReportTo(&movedColliders);
    watchesStale = true;
    colliders.push_back(&c);
    MarkDirty(c);
}

void PhysicsWorld::RemoveCollider(ColliderState& c) {
    ChangedEverywhere();
    if (c.objectInWorld) {
        tracker.Drop(c.object);
        RemoveOwnObject(c);
    }
    if (c.body) {
        BodyState& b = c.body->state();
        const bool inShape = std::find(b.solids.begin(), b.solids.end(), &c) != b.solids.end();
        tracker.Drop(b.body, &c.owner);
        EraseOne(b.colliders, &c);
        c.body = nullptr;
        // The body's shape holds this collider's shape, which may be freed before the next
        // step: rebuild it now.
        if (inShape) RebuildNow(b);
    }
    EraseOne(colliders, &c);
    watchesStale = true;
    if (c.pending) EraseOne(dirtyColliders, &c);
    c.pending = false;
    c.world = nullptr;
    c.watchIndex = kNotWatched;
    c.ReportTo(nullptr);
}

void PhysicsWorld::AddBody(BodyState& b) {
    ChangedEverywhere();
    b.world = this;
    b.ReportTo(&movedBodies);
    bodies.push_back(&b);
    watchesStale = true;
    MarkDirty(b);
    if (b.moveQueued) QueueMove(b);
    // Colliders below it may belong to it now.
    const Transform& root = *b.owner.transform();
    for (ColliderState* c : colliders) {
        if (c->owner.transform()->IsChildOf(root)) MarkDirty(*c);
    }
}

void PhysicsWorld::RemoveBody(BodyState& b) {
    ChangedEverywhere();
    tracker.Drop(b.body);
    if (b.inWorld) world.removeRigidBody(&b.body);
    b.inWorld = false;
    for (ColliderState* c : b.colliders) {
        c->body = nullptr;
        MarkDirty(*c);
    }
    b.colliders.clear();
    b.solids.clear();
    b.body.setCollisionShape(EmptyShape());
    b.compound.reset();
    EraseOne(bodies, &b);
    EraseOne(moves, &b);
    watchesStale = true;
    if (b.pending) EraseOne(dirtyBodies, &b);
    b.pending = false;
    b.world = nullptr;
    b.watchIndex = kNotWatched;
    b.ReportTo(nullptr);
}

void PhysicsWorld::MarkDirty(ColliderState& c) {
    if (c.pending) return;
    c.pending = true;
    dirtyColliders.push_back(&c);
}

void PhysicsWorld::MarkDirty(BodyState& b) {
    if (b.pending) return;
    b.pending = true;
    dirtyBodies.push_back(&b);
}

void PhysicsWorld::FixedChanged(ColliderState& c) {
    watchesStale = true;
    if (!c.owner.fixedInPlace()) MarkDirty(c);
}

void PhysicsWorld::RebuildNow(BodyState& b) {
    if (b.pending) EraseOne(dirtyBodies, &b);
    b.pending = false;
    Rebuild(b);
}

// ---- bringing Bullet up to date ----

void PhysicsWorld::Prepare() {
    SyncColliders();
    ApplyPending();
    SyncBodies(false);
}

// Bullet boxes its objects as a step starts, so awake bodies' boxes lag their poses after it.
void PhysicsWorld::PrepareQuery() {
    // Between two queries nothing that the world reads may have changed (a frame's ray sensors,
    // one after another, with only pictures moved in between): then there is nothing to look at.
    const bool moved = !movedColliders.empty() || !movedBodies.empty();
    if (moved || watchesStale || !dirtyColliders.empty() || !dirtyBodies.empty()) Prepare();
    if (!aabbsStale) return;
    for (std::uint32_t at : dynamicWatches) {
        BodyState& b = *bodyWatches[at].body;
        if (b.body.isActive()) world.updateSingleAabb(&b.body);
    }
    aabbsStale = false;
}

void PhysicsWorld::RebuildWatches() {
    colliderWatches.clear();
    for (ColliderState* c : colliders) {
        c->watchIndex = kNotWatched;
        if (c->objectInWorld && !c->body && c->owner.fixedInPlace()) continue;
        if (c->objectInWorld || !c->onBodyObject) {
            c->watchIndex = static_cast<std::uint32_t>(colliderWatches.size());
            colliderWatches.push_back(
                {c->transform, c->poseVersion, c->parent, c, c->objectInWorld});
        }
    }
    bodyWatches.clear();
    dynamicWatches.clear();
    for (BodyState* b : bodies) {
        b->watchIndex = kNotWatched;
        if (!b->inWorld) continue;
        b->watchIndex = static_cast<std::uint32_t>(bodyWatches.size());
        if (!b->kinematic) dynamicWatches.push_back(b->watchIndex);
        bodyWatches.push_back({b->transform, b->poseVersion, b});
    }
    watchesStale = false;
    // Moves logged before now may belong to watches that were not there: look at every one.
    checkAllColliders = true;
    checkAllBodies = true;
}

// Only a change of pose or parent puts a watcher on its log, and it is checked the same way
// as in a pass over every watch, so the two find the same changes. Acting on one watch cannot
// change what another's check finds; kept in watch order, they also act in the same order.
template <class State, class Changed>
const std::vector<std::uint32_t>& PhysicsWorld::TakeMoved(MoveLog& log, Changed changed) {
    movedWatches.clear();
    log.Drain([&](PoseWatcher& w) {
        const std::uint32_t at = static_cast<State&>(w).watchIndex;
        if (at != kNotWatched && changed(at)) movedWatches.push_back(at);
    });
    std::sort(movedWatches.begin(), movedWatches.end());
    return movedWatches;
}

// Checks the colliders reported to have moved (every one, after a rebuild). A collider with its
// own object is read after every move, so any change to it (re-parenting included) shows in its
// pose version; one on a body's child object is not read, so its parent is compared instead.
// One on its body's own object cannot change body by re-parenting. A re-parented ancestor of a
// body's child collider is not noticed. Static colliders fixed in place are not watched at all:
// the city is most of the colliders.
void PhysicsWorld::SyncColliders() {
    if (watchesStale) RebuildWatches();
    if (checkAllColliders) {
        for (ColliderWatch& w : colliderWatches) {
            if (NeedsSync(w)) SyncWatch(w);
        }
        movedColliders.Clear();
        checkAllColliders = false;
        return;
    }
    const auto changed = [this](std::uint32_t at) { return NeedsSync(colliderWatches[at]); };
    for (std::uint32_t at : TakeMoved<ColliderState>(movedColliders, changed))
        SyncWatch(colliderWatches[at]);
}

bool PhysicsWorld::NeedsSync(const ColliderWatch& w) const {
    if (!w.ownObject) return w.transform->parent() != w.parent;
    return w.transform->poseVersion() != w.version;
}

void PhysicsWorld::SyncWatch(ColliderWatch& w) {
    ColliderState& c = *w.collider;
    if (!w.ownObject) {
        MarkDirty(c);
        return;
    }
    if (w.transform->parent() != w.parent || !(w.transform->lossyScale() == c.builtScale)) {
        MarkDirty(c);
        return;
    }
    SyncCollider(c);
    w.version = c.poseVersion;
}

void PhysicsWorld::ApplyPending() {
    for (std::size_t i = 0; i < dirtyColliders.size(); ++i) {
        ColliderState* c = dirtyColliders[i];
        c->pending = false;
        Resolve(*c);
    }
    dirtyColliders.clear();
    for (std::size_t i = 0; i < dirtyBodies.size(); ++i) {
        BodyState* b = dirtyBodies[i];
        b->pending = false;
        Rebuild(*b);
    }
    dirtyBodies.clear();
}

void PhysicsWorld::Resolve(ColliderState& c) {
    ChangedEverywhere();
    watchesStale = true;
    const Transform* t = c.transform;
    if (c.objectInWorld) RemoveOwnObject(c);
    const Vector3 scale = t->lossyScale();
    if (c.shapeDirty || !(scale == c.builtScale)) {
        BuildShape(c, scale);
        c.shapeDirty = false;
        c.builtScale = scale;
    }
    Rigidbody* owner = FindOwnerBody(c.owner);
    if (owner && owner->state().world != this) owner = nullptr;
    if (owner != c.body) {
        Detach(c);
        Attach(c, owner);
    } else if (c.body) {
        MarkDirty(c.body->state());  // its shape or role may have changed
    }
    if (c.shape && (!c.body || c.owner.isTrigger())) AddOwnObject(c);
    c.parent = t->parent();
    c.onBodyObject = c.body && c.body->gameObject() == c.owner.gameObject();
}

void PhysicsWorld::Attach(ColliderState& c, Rigidbody* body) {
    c.body = body;
    if (!body) return;
    body->state().colliders.push_back(&c);
    MarkDirty(body->state());
}

void PhysicsWorld::Detach(ColliderState& c) {
    if (!c.body) return;
    BodyState& b = c.body->state();
    EraseOne(b.colliders, &c);
    MarkDirty(b);
    c.body = nullptr;
}

void PhysicsWorld::AddOwnObject(ColliderState& c) {
    btCollisionObject& o = c.object;
    o.setCollisionShape(c.shape.get());
    o.setWorldTransform(ColliderWorldPose(c.owner));
    o.setInterpolationWorldTransform(o.getWorldTransform());
    int flags =
        c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.owner.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // A trigger riding on a body must stay active to meet sleeping or static things; fixed
    // objects are only ever met by things that move.
    o.forceActivationState(c.body ? ACTIVE_TAG : ISLAND_SLEEPING);
    int group = 0, mask = 0;
    MaskFor(c, group, mask);
    world.addCollisionObject(&o, group, mask);
    c.objectInWorld = true;
    c.poseVersion = c.transform->poseVersion();
}

void PhysicsWorld::RemoveOwnObject(ColliderState& c) {
    world.removeCollisionObject(&c.object);
    c.objectInWorld = false;
}

void PhysicsWorld::Rebuild(BodyState& b) {
    ChangedEverywhere();
    watchesStale = true;
    if (b.inWorld) world.removeRigidBody(&b.body);
    b.inWorld = false;
    b.solids.clear();
    for (ColliderState* c : b.colliders) {
        if (c->shape && !c->owner.isTrigger()) b.solids.push_back(c);
    }
    const btTransform frame = BodyFrame(b);
    b.body.setCollisionShape(ShapeFor(b, frame));
    ApplyMassProps(b);
    b.body.setWorldTransform(frame);
    b.body.setInterpolationWorldTransform(frame);
    int group = 0, mask = 0;
    MaskFor(b, group, mask);
    world.addRigidBody(&b.body, group, mask);
    ApplyGravity(b, Physics::gravity());
    b.inWorld = true;
    b.poseVersion = b.transform->poseVersion();
    b.body.getCollisionShape()->getAabb(frame, b.boxLow, b.boxHigh);
}

// ---- pose sync ----

void PhysicsWorld::SyncBodies(bool stepping) {
    if (watchesStale) RebuildWatches();
    const auto changed = [this](std::uint32_t at) {
        return bodyWatches[at].transform->poseVersion() != bodyWatches[at].version;
    };
    if (checkAllBodies) {
        for (std::uint32_t at = 0; at < bodyWatches.size(); ++at) {
            if (changed(at)) TeleportWatch(bodyWatches[at]);
        }
        movedBodies.Clear();
        checkAllBodies = false;
    } else {
        for (std::uint32_t at : TakeMoved<BodyState>(movedBodies, changed))
            TeleportWatch(bodyWatches[at]);
    }
    // Contacts report the speed things met at: the speed as the step starts. A teleport keeps
    // every body's speed, so reading them after all teleports reads the same.
    if (!stepping) return;
    for (std::uint32_t at : dynamicWatches) {
        BodyState& b = *bodyWatches[at].body;
        b.startVelocity = bullet::FromBt(b.body.getLinearVelocity());
    }
}

void PhysicsWorld::TeleportWatch(BodyWatch& w) {
    Teleport(*w.body);
    w.version = w.body->poseVersion;
}

// A transform moved by game code teleports its body (no sweep, no velocity from the jump).
void PhysicsWorld::Teleport(BodyState& b) {
    ++changeCount;
    const btTransform frame = BodyFrame(b);
    b.body.setWorldTransform(frame);
    b.body.setInterpolationWorldTransform(frame);
    b.body.activate(true);
    world.updateSingleAabb(&b.body);
    b.poseVersion = b.transform->poseVersion();
    NoteMove(b);
}

// A body with solids logs the box it swept since its last noted pose; one without can never
// be met by a ray.
void PhysicsWorld::NoteMove(BodyState& b) {
    btVector3 low, high;
    b.body.getCollisionShape()->getAabb(b.body.getWorldTransform(), low, high);
    if (!b.solids.empty()) {
        btVector3 sweptLow = b.boxLow, sweptHigh = b.boxHigh;
        sweptLow.setMin(low);
        sweptHigh.setMax(high);
        movedBoxes.push_back({changeCount, sweptLow, sweptHigh});
    }
    b.boxLow = low, b.boxHigh = high;
}

// A trigger that moves changes nothing a ray sees (rays pass through triggers).
void PhysicsWorld::SyncCollider(ColliderState& c) {
    ++changeCount;
    const btBroadphaseProxy* proxy = c.object.getBroadphaseHandle();
    btVector3 low = proxy->m_aabbMin, high = proxy->m_aabbMax;
    c.object.setWorldTransform(ColliderWorldPose(c.owner));
    c.object.setInterpolationWorldTransform(c.object.getWorldTransform());
    world.updateSingleAabb(&c.object);
    c.poseVersion = c.transform->poseVersion();
    if (c.owner.isTrigger()) return;
    low.setMin(proxy->m_aabbMin);
    high.setMax(proxy->m_aabbMax);
    movedBoxes.push_back({changeCount, low, high});
}

void PhysicsWorld::QueueMove(BodyState& b) {
    if (std::find(moves.begin(), moves.end(), &b) == moves.end()) moves.push_back(&b);
}

// MovePosition / MoveRotation: a kinematic body sweeps (Bullet derives its velocity from the
// move), a dynamic one is placed.
void PhysicsWorld::StartMoves() {
    for (BodyState* b : moves) {
        if (!b->inWorld || !b->moveQueued) continue;
        if (b->kinematic) b->startVelocity = bullet::FromBt(b->body.getLinearVelocity());
        const Quaternion rot = b->moveRotation;
        const btTransform target = bullet::ToBt(b->movePosition + rot * b->centerOfMass, rot);
        b->body.setWorldTransform(target);
        if (!b->kinematic) b->body.setInterpolationWorldTransform(target);
        b->body.activate(true);
        b->moveQueued = false;
        b->movedByCall = true;
    }
}

// Dynamic bodies that were awake write their pose to their transform, as do bodies that were
// moved by a call; a still kinematic body is not touched.
void PhysicsWorld::WriteBack() {
    for (std::uint32_t at : dynamicWatches) {
        BodyWatch& w = bodyWatches[at];
        BodyState& b = *w.body;
        const bool active = b.body.isActive();
        const bool moved = active || b.wasActive || b.movedByCall;
        b.wasActive = active;
        if (!moved) continue;
        WritePose(b);
        NoteMove(b);
        w.version = b.poseVersion;
    }
    for (BodyState* b : moves) {
        if (!b->inWorld || !b->movedByCall) continue;
        WritePose(*b);
        NoteMove(*b);
        if (!watchesStale) bodyWatches[b->watchIndex].version = b->poseVersion;
        if (b->kinematic) b->startVelocity = Vector3::zero();
    }
    moves.clear();
}

void PhysicsWorld::WritePose(BodyState& b) {
    const btTransform& frame = b.body.getWorldTransform();
    const Quaternion rot = bullet::FromBt(frame.getRotation());
    Transform* t = b.transform;
    t->SetPositionAndRotation(bullet::FromBt(frame.getOrigin()) - rot * b.centerOfMass, rot);
    (void)t->position();  // a clean pose makes the next change by game code show
    b.poseVersion = t->poseVersion();
    b.movedByCall = false;
}

void PhysicsWorld::Step(float dt) {
    DropOldMoves();
    ++changeCount;
    SyncColliders();
    ApplyPending();
    SyncBodies(true);
    StartMoves();
    world.stepSimulation(dt, 0);
    WriteBack();
    aabbsStale = true;
    tracker.Scan(dispatcher);
    if (!tracker.HasMessages()) return;
    if (Engine* engine = Engine::Current()) engine->QueueContactCall([this] { tracker.Deliver(); });
}

// Keeps the moves since the previous step began: a ray sensor is asked about once a frame.
void PhysicsWorld::DropOldMoves() {
    auto kept = std::find_if(movedBoxes.begin(), movedBoxes.end(), [this](const MovedBox& m) { return m.at > stepAt; });
    movedBoxes.erase(movedBoxes.begin(), kept);
    movesSince = stepAt;
    stepAt = changeCount;
}

bool PhysicsWorld::MayHaveChanged(std::uint64_t since, const btVector3& low, const btVector3& high) const {
    if (since == changeCount) return false;
    if (since < movesSince || since < everywhereAt) return true;
    for (auto m = movedBoxes.rbegin(); m != movedBoxes.rend() && m->at > since; ++m) {
        const bool apart = m->high.x() < low.x() || m->low.x() > high.x() || m->high.y() < low.y() ||
                           m->low.y() > high.y() || m->high.z() < low.z() || m->low.z() > high.z();
        if (!apart) return true;
    }
    return false;
}

void PhysicsWorld::AddAction(btActionInterface* action) {
    if (!action || std::find(actions.begin(), actions.end(), action) != actions.end()) return;
    actions.push_back(action);
    world.addAction(action);
}

void PhysicsWorld::RemoveAction(btActionInterface* action) {
    auto it = std::find(actions.begin(), actions.end(), action);
    if (it == actions.end()) return;
    actions.erase(it);
    world.removeAction(action);
}

}  // namespace engine::detail
