// Contact reporting: touching pairs from Bullet's manifolds, enter/stay/exit bookkeeping and the
// delivery of trigger and collision messages to the behaviours of both sides.
#include "platform/physics/Contacts.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine::detail {

// Turns the contacts left by a physics step into messages for behaviours, in two stages that share
// the tracker's pair map and its two event lists. Scan stamps the tracked pairs it meets with the
// current step number, queues enters and stays, then ends the pairs whose stamp is old; Drop ends
// pairs early when something leaves the world. Deliver later empties the lists, building the view
// that either side gets. Callback masks decide along the way whether a pair is tracked, an event
// queued and an object called.
std::uint32_t Bit(Callback c) { return 1u << static_cast<unsigned>(c); }

std::uint32_t TriggerBits() {
    return Bit(Callback::TriggerEnter) | Bit(Callback::TriggerStay) | Bit(Callback::TriggerExit);
}

std::uint32_t CollisionBits() {
    return Bit(Callback::CollisionEnter) | Bit(Callback::CollisionStay) |
           Bit(Callback::CollisionExit);
}

// The kept mask is reused while the object, the length of its component list and its last
// component are unchanged. Appending a component alters the last two, so the next call walks the
// list again.
std::uint32_t ListenerCache::Mask(const GameObject& go) {
    const auto& list = go.components();
    const Component* back = list.empty() ? nullptr : list.back();
    if (object == &go && count == list.size() && last == back) return mask;
    object = &go;
    count = list.size();
    last = back;
    mask = 0;
    for (const Component* c : list) {
        const auto* b = c->AsBehaviour();
        if (!b) continue;
        for (Callback cb :
             {Callback::TriggerEnter, Callback::TriggerStay, Callback::TriggerExit,
              Callback::CollisionEnter, Callback::CollisionStay, Callback::CollisionExit}) {
            if (b->Overrides(cb)) mask |= Bit(cb);
        }
    }
    return mask;
}

namespace {

// The side of a pair that a Bullet object stands for; `childIndex` picks a body's collider.
bool SideOf(const btCollisionObject& object, int childIndex, RawSide& side) {
    // An object that stands for a single collider names its side directly, and the body may be
    // null there. For a body's object the child index has to pick the collider; if none is found
    // the result is false and ScanManifold ignores the manifold.
    if (ColliderState* c = ColliderStateOf(object)) {
        side = {&c->owner, c->body};
        return true;
    }
    if (BodyState* b = BodyStateOf(object)) {
        side = {ColliderOf(object, childIndex), &b->owner};
        return side.collider != nullptr;
    }
    return false;
}

// What the behaviours of a side listen for, from the caches of its collider and body.
std::uint32_t Listening(Collider* collider, Rigidbody* body) {
    // Both objects count because ForReceivers sends to both: a collider on a child object may be
    // silent while the object holding its body listens.
    std::uint32_t mask = collider->state().listeners.Mask(*collider->gameObject());
    if (body) mask |= body->state().listeners.Mask(*body->gameObject());
    return mask;
}

std::uint32_t Listening(const RawSide& side) { return Listening(side.collider, side.body); }

std::uint32_t Listening(const ContactSide& side) {
    return Listening(side.collider.Get(), side.body.Get());
}

ContactSide Hold(const RawSide& side) {
    return {Ref<Collider>(side.collider), Ref<Rigidbody>(side.body)};
}

// Bullet also keeps points whose surfaces are still slightly apart. A trigger counts as touched
// from distance 0 down: a lone point at 0.01 gives false, one at -0.01 gives true.
bool Overlapping(const btPersistentManifold& m) {
    for (int i = 0; i < m.getNumContacts(); ++i) {
        if (m.getContactPoint(i).getDistance() <= 0.0f) return true;
    }
    return false;
}

// A side without a body is static and counts as standing still. Otherwise this is the velocity
// saved as the step began, since the solver has already changed the current one by the time
// contacts are read.
Vector3 VelocityOf(const ContactSide& side) {
    if (!side.body) return Vector3::zero();
    return side.body->state().startVelocity;
}

// The phase's numeric value indexes the tables, so their entries must stay in the order of the
// ContactPhase values.
Callback CallbackFor(ContactPhase phase, bool trigger) {
    static constexpr Callback kTrigger[] = {Callback::TriggerEnter, Callback::TriggerStay,
                                            Callback::TriggerExit};
    static constexpr Callback kCollision[] = {Callback::CollisionEnter, Callback::CollisionStay,
                                              Callback::CollisionExit};
    return (trigger ? kTrigger : kCollision)[static_cast<int>(phase)];
}

}  // namespace

// Swapping the two pointers gives a different hash, which is harmless because ScanManifold puts
// the lower address first in its keys.
std::size_t ContactTracker::KeyHash::operator()(const Key& k) const noexcept {
    const auto a = reinterpret_cast<std::uintptr_t>(k.first);
    const auto b = reinterpret_cast<std::uintptr_t>(k.second);
    return std::hash<std::uintptr_t>()(a * 31u ^ b);
}

void ContactTracker::Scan(btDispatcher& dispatcher) {
    // The count must rise before the manifolds are read: a pair whose stamp still differs from it
    // after the loop was not touched in this step, and EndUnseen ends it.
    ++stepCount;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // Bullet can hold a manifold for two objects that are merely near each other, so one
        // without points is no contact. The check also guarantees the point 0 that ScanManifold
        // reads.
        if (m->getNumContacts() > 0) ScanManifold(*m);
    }
    EndUnseen();
}

void ContactTracker::ScanManifold(btPersistentManifold& m) {
    const btCollisionObject& o0 = *m.getBody0();
    const btCollisionObject& o1 = *m.getBody1();
    const bool trigger = !o0.hasContactResponse() || !o1.hasContactResponse();
    // Returning before the pair is stamped lets a tracked trigger pair that has separated end in
    // EndUnseen, even though Bullet still keeps points for it.
    if (trigger && !Overlapping(m)) return;
    // Ordering by address finds the same entry whichever way round Bullet lists the two objects.
    // Sides a and b still follow the manifold's order, because the contact normal depends on it.
    Key key = &o0 < &o1 ? Key(&o0, &o1) : Key(&o1, &o0);
    auto it = pairs.find(key);
    if (it != pairs.end() && it->second.seen == stepCount) return;  // another part of the pair
    const btManifoldPoint& first = m.getContactPoint(0);
    RawSide a, b;
    if (!SideOf(o0, first.m_index0, a) || !SideOf(o1, first.m_index1, b)) return;
    // The null test matters: two sides without a body would otherwise compare equal and be taken
    // for one body.
    if (a.body && a.body == b.body) return;  // a body's own trigger
    if (it != pairs.end() && StaysAsItWas(it->second, trigger, a, b, m)) return;
    const std::uint32_t wanted = trigger ? TriggerBits() : CollisionBits();
    // An untracked pair is skipped unless some behaviour overrides enter, stay or exit of its
    // kind. Asking for all three bits means that a pair with just an exit listener is tracked from
    // its first touch, so its exit can be found later.
    if (it == pairs.end() && ((Listening(a) | Listening(b)) & wanted) == 0) return;
    // A new pair takes the next number, while a known one keeps the number it began with, so
    // replacing its sides does not move its exit in the order.
    Pair pair{Hold(a), Hold(b), trigger, stepCount,
              it == pairs.end() ? ++pairCount : it->second.order};
    if (it == pairs.end()) {
        AddEvent(ContactPhase::Enter, trigger, pair, &m);
        Remember(key, std::move(pair));
        return;
    }
    // The same two objects still touch but through another collider, in swapped order or as
    // another kind. That counts as a stay, not as an exit and a new enter, and the fresh sides
    // replace the old.
    AddEvent(ContactPhase::Stay, trigger, pair, &m);
    it->second = std::move(pair);
}

bool ContactTracker::StaysAsItWas(Pair& pair, bool trigger, const RawSide& a, const RawSide& b,
                                  btPersistentManifold& m) {
    // Comparing a with a and b with b also confirms that Bullet lists the objects in the same
    // order as before. The stay event pairs these kept sides with a normal that points from b to
    // a.
    if (pair.trigger != trigger || pair.a.collider.Get() != a.collider ||
        pair.a.body.Get() != a.body || pair.b.collider.Get() != b.collider ||
        pair.b.body.Get() != b.body) {
        return false;
    }
    pair.seen = stepCount;
    AddEvent(ContactPhase::Stay, trigger, pair, &m);
    return true;
}

void ContactTracker::EndUnseen() {
    // The list sizes from before the loop mark where the new exits start, so sorting leaves the
    // enters and stays queued earlier in place.
    const std::size_t t = triggers.size(), c = collisions.size();
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->second.seen == stepCount) {
            ++it;
            continue;
        }
        // The event copies the sides out of the pair, so it has to be added before Forget empties
        // it.
        AddEvent(ContactPhase::Exit, it->second.trigger, it->second, nullptr);
        it = Forget(it);
    }
    SortExits(t, c);
}

// A chase starts and ends contacts every step: the map's nodes are kept for the next pair
// (emptied, so they hold no object alive) instead of being freed and made again.
void ContactTracker::Remember(const Key& key, Pair&& pair) {
    if (spareNodes.empty()) {
        pairs.emplace(key, std::move(pair));
        return;
    }
    PairMap::node_type node = std::move(spareNodes.back());
    spareNodes.pop_back();
    // A node outside the map may have its key changed, so a spare one can serve any new pair. The
    // key must not be in the map yet; ScanManifold comes here only after its lookup failed.
    node.key() = key;
    node.mapped() = std::move(pair);
    pairs.insert(std::move(node));
}

ContactTracker::PairMap::iterator ContactTracker::Forget(PairMap::iterator it) {
    // The next position is taken first because extracting the node makes its own iterator unusable
    // for walking the map, while the others stay valid.
    const PairMap::iterator next = std::next(it);
    PairMap::node_type node = pairs.extract(it);
    node.mapped() = Pair{};
    spareNodes.push_back(std::move(node));
    return next;
}

void ContactTracker::SortExits(std::size_t triggersFrom, std::size_t collisionsFrom) {
    // Pair numbers are unique, so there are no ties: exits found in the order 7, 2, 5 go out as 2,
    // 5, 7.
    const auto byOrder = [](const auto& x, const auto& y) { return x.order < y.order; };
    std::sort(triggers.begin() + static_cast<std::ptrdiff_t>(triggersFrom), triggers.end(),
              byOrder);
    std::sort(collisions.begin() + static_cast<std::ptrdiff_t>(collisionsFrom), collisions.end(),
              byOrder);
}

void ContactTracker::Drop(const btCollisionObject& object, const Collider* collider) {
    const std::size_t t = triggers.size(), c = collisions.size();
    for (auto it = pairs.begin(); it != pairs.end();) {
        const bool involved = it->first.first == &object || it->first.second == &object;
        // With a null collider, involvement of the object is enough. With one given, the pairs
        // that the same body has through its other colliders are kept.
        const bool touching = !collider || it->second.a.collider.Get() == collider ||
                              it->second.b.collider.Get() == collider;
        if (!involved || !touching) {
            ++it;
            continue;
        }
        AddEvent(ContactPhase::Exit, it->second.trigger, it->second, nullptr);
        it = Forget(it);
    }
    SortExits(t, c);
}

void ContactTracker::AddEvent(ContactPhase phase, bool trigger, const Pair& pair,
                              btPersistentManifold* m) {
    const Callback wanted = CallbackFor(phase, trigger);
    // Tracking needs a listener for some phase, but an event needs one for this phase: a pair
    // followed for its enter alone queues no stays.
    if (((Listening(pair.a) | Listening(pair.b)) & Bit(wanted)) == 0) return;
    if (trigger) {
        triggers.push_back({phase, pair.a, pair.b, pair.order});
        return;
    }
    ContactEvent& e = collisions.emplace_back();
    e.phase = phase;
    e.order = pair.order;
    e.a = pair.a;
    e.b = pair.b;
    e.velocityA = VelocityOf(pair.a);
    e.velocityB = VelocityOf(pair.b);
    // Exits pass no manifold. They keep the velocities and leave the point count at 0.
    if (!m) return;
    // The cap keeps the index inside the fixed array of event points.
    e.count = std::min(m->getNumContacts(), Collision::kMaxContacts);
    for (int i = 0; i < e.count; ++i) {
        const btManifoldPoint& p = m->getContactPoint(i);
        ContactPoint& out = e.points[static_cast<std::size_t>(i)];
        // The midpoint of the two surface points: heights of 1.00 and 1.04 give 1.02.
        out.point = bullet::FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
        out.normal = bullet::FromBt(p.m_normalWorldOnB);
        out.separation = p.getDistance();
    }
}

namespace {

// The objects whose behaviours hear about a side's contacts: the collider's and its body's.
// An object where nothing overrides the callback is skipped: sending finds no one to call.
template <class F>
void ForReceivers(const ContactSide& side, Callback callback, F send) {
    GameObject* own = side.collider->gameObject();
    if (side.collider->state().listeners.Mask(*own) & Bit(callback)) send(*own);
    // A collider on the same object as its body has been served already; without this test its
    // behaviours would hear the message twice.
    if (!side.body || side.body->gameObject() == own) return;
    GameObject* body = side.body->gameObject();
    if (side.body->state().listeners.Mask(*body) & Bit(callback)) send(*body);
}

Collision Perspective(const ContactEvent& e, bool fromA) {
    const ContactSide& self = fromA ? e.a : e.b;
    const ContactSide& other = fromA ? e.b : e.a;
    Collision c;
    c.collider = other.collider.Get();
    c.rigidbody = other.body.Get();
    c.gameObject = other.collider->gameObject();
    c.transform = other.body ? other.body->transform() : other.collider->transform();
    // Always the other's velocity minus one's own. With a moving at 5 and b at 2 along x, a is
    // told -3 and b is told 3.
    c.relativeVelocity = fromA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
    c.contactCount = e.count;
    for (int i = 0; i < e.count; ++i) {
        ContactPoint p = e.points[static_cast<std::size_t>(i)];
        // The stored normal points from b towards a, which is right for a's view and must be
        // turned round for b's.
        if (!fromA) p.normal = -p.normal;
        p.thisCollider = self.collider.Get();
        p.otherCollider = other.collider.Get();
        c.contacts[static_cast<std::size_t>(i)] = p;
    }
    return c;
}

// A pair that stopped existing during delivery (one side disabled by a callback) is not
// reported as still touching; its exit follows.
bool StillCurrent(ContactPhase phase, const ContactSide& a, const ContactSide& b) {
    return phase == ContactPhase::Exit || (a.collider->isLive() && b.collider->isLive());
}

bool StillCurrent(const ContactEvent& e) { return StillCurrent(e.phase, e.a, e.b); }

// Takes the sides by value (moved out of their event, which is delivered once): a callback may
// add events and move the list they came from.
void DeliverTrigger(ContactPhase phase, const ContactSide sideA, const ContactSide sideB) {
    if (!StillCurrent(phase, sideA, sideB)) return;
    Collider& a = *sideA.collider.Get();
    Collider& b = *sideB.collider.Get();
    const Callback callback = CallbackFor(phase, true);
    // Side a's receivers are called before side b's, and either side is told the collider of the
    // other.
    ForReceivers(sideA, callback, [&](GameObject& go) { go.SendTriggerMessage(phase, b); });
    ForReceivers(sideB, callback, [&](GameObject& go) { go.SendTriggerMessage(phase, a); });
}

void DeliverCollision(const ContactEvent& e) {
    if (!StillCurrent(e)) return;
    const Callback callback = CallbackFor(e.phase, false);
    Collision forA = Perspective(e, true);
    ForReceivers(e.a, callback, [&](GameObject& go) { go.SendCollisionMessage(e.phase, forA); });
    Collision forB = Perspective(e, false);
    ForReceivers(e.b, callback, [&](GameObject& go) { go.SendCollisionMessage(e.phase, forB); });
}

}  // namespace

void ContactTracker::Deliver() {
    // Positions are kept as indices because a callback that adds events can make the vectors
    // reallocate, which would invalidate iterators.
    std::size_t t = 0, c = 0;
    // Events are copied out (a trigger's sides only): a callback may add more and move the lists.
    while (t < triggers.size() || c < collisions.size()) {
        while (t < triggers.size()) {
            TriggerEvent& e = triggers[t++];
            DeliverTrigger(e.phase, std::move(e.a), std::move(e.b));
        }
        // Checking the trigger list again before every collision gives new triggers priority: if a
        // collision callback ends a trigger pair, that exit goes out before the next collision.
        while (c < collisions.size() && t == triggers.size()) {
            ContactEvent e = collisions[c++];
            DeliverCollision(e);
        }
    }
    // Both lists are cleared only once they are used up, so the indices stay correct while
    // callbacks append.
    triggers.clear();
    collisions.clear();
}

void ContactTracker::Clear() {
    // No exits are raised here, and undelivered messages are dropped. The step and pair counters
    // run on.
    pairs.clear();
    spareNodes.clear();
    triggers.clear();
    collisions.clear();
}

}  // namespace engine::detail
