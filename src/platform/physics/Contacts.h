// Contact reporting (the physics subsystem's .cpp files only): which pairs touch after a step,
// the enter, stay and exit messages they give, and their delivery to behaviours.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Collision.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

namespace detail {

// Which contact callbacks the behaviours of one object override. Recomputed only when the
// object's component list has changed, so a step pays nearly nothing for silent objects.
class ListenerCache {
  public:
    std::uint32_t Mask(const GameObject& go);

  private:
    const GameObject* object = nullptr;
    std::size_t count = 0;
    const Component* last = nullptr;
    std::uint32_t mask = 0;
};

std::uint32_t TriggerBits();
std::uint32_t CollisionBits();
std::uint32_t Bit(Callback c);

// One side of a touching pair: the collider that touched and the body it belongs to.
struct ContactSide {
    Ref<Collider> collider;
    Ref<Rigidbody> body;
};

// A side as a step finds it. Raw pointers: most pairs have no listener and never need handles.
struct RawSide {
    Collider* collider = nullptr;
    Rigidbody* body = nullptr;
};

// A trigger message carries no contact points.
struct TriggerEvent {
    ContactPhase phase = ContactPhase::Enter;
    ContactSide a, b;
    std::uint64_t order = 0;  // when its pair began: exits go out in that order
};

struct ContactEvent {
    ContactPhase phase = ContactPhase::Enter;
    ContactSide a, b;
    Vector3 velocityA, velocityB;
    // Points as Bullet gives them: the normal points from b towards a.
    std::array<ContactPoint, Collision::kMaxContacts> points{};
    int count = 0;
    std::uint64_t order = 0;  // when its pair began: exits go out in that order
};

// The pairs that touched in the last step and the messages waiting for delivery.
class ContactTracker {
  public:
    // Reads the dispatcher's contact manifolds after a step.
    void Scan(btDispatcher& dispatcher);
    // Ends every pair that involves `object` (a collider or body leaving the world), or only
    // those in which `collider` is the side that touched.
    void Drop(const btCollisionObject& object, const Collider* collider = nullptr);
    bool HasMessages() const { return !triggers.empty() || !collisions.empty(); }
    // Delivers the waiting messages: triggers first, then collisions. Messages raised by the
    // callbacks (an exit when one disables a collider) are delivered in the same call.
    void Deliver();
    void Clear();

  private:
    using Key = std::pair<const btCollisionObject*, const btCollisionObject*>;
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept;
    };
    struct Pair {
        ContactSide a, b;
        bool trigger = false;
        std::uint64_t seen = 0;
        std::uint64_t order = 0;
    };

    using PairMap = std::unordered_map<Key, Pair, KeyHash>;

    void ScanManifold(btPersistentManifold& m);
    // A pair seen again with the same sides: marked seen, its stay raised from what it holds.
    bool StaysAsItWas(Pair& pair, bool trigger, const RawSide& a, const RawSide& b,
                      btPersistentManifold& m);
    void Remember(const Key& key, Pair&& pair);
    // Erases the pair, keeping its node; returns the next pair.
    PairMap::iterator Forget(PairMap::iterator it);
    void AddEvent(ContactPhase phase, bool trigger, const Pair& pair, btPersistentManifold* m);
    void EndUnseen();
    // Exits come from a hash map; this puts those added since the given sizes in pair order,
    // so that runs repeat exactly.
    void SortExits(std::size_t triggersFrom, std::size_t collisionsFrom);

    PairMap pairs;
    std::vector<PairMap::node_type> spareNodes;
    std::vector<TriggerEvent> triggers;
    std::vector<ContactEvent> collisions;
    std::uint64_t stepCount = 0;
    std::uint64_t pairCount = 0;
};

}  // namespace detail
}  // namespace engine
