// The engine-wide registry of self-owned objects, the graveyard of destroyed objects waiting to
// be freed, and the purge that frees whatever is left at teardown.
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/EngineInternal.h"

namespace engine {
namespace {

struct Registry {
    Object* head = nullptr;
    std::vector<Object*> graveyard;
    std::uint64_t nextId = 1;
    bool flushing = false;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

namespace detail {
struct ObjectAccess {
    static void Link(Object& o) {
        Registry& r = TheRegistry();
        o.nextLive = r.head;
        if (r.head) r.head->prevLive = &o;
        r.head = &o;
    }
    static void Unlink(Object& o) {
        Registry& r = TheRegistry();
        if (o.prevLive) o.prevLive->nextLive = o.nextLive;
        else if (r.head == &o) r.head = o.nextLive;
        if (o.nextLive) o.nextLive->prevLive = o.prevLive;
        o.prevLive = o.nextLive = nullptr;
    }
    static void SetDestroyed(Object& o) {
        o.destroyed = true;
        // The scene's handle may be gone already (an object being created when destroyed).
        if (o.countOwner == &o && o.handles == 0) Retire(o);
    }
    static void Retire(Object& o) {
        if (!o.destroyed || o.awaitingFree) return;
        o.awaitingFree = true;
        TheRegistry().graveyard.push_back(&o);
    }
    static Object* Next(const Object& o) { return o.nextLive; }
    static bool IsDestroyed(const Object& o) { return o.destroyed; }
    static std::int32_t Handles(const Object& o) { return o.handles; }
    static bool FreeIfUnheld(Object& o) {
        o.awaitingFree = false;
        if (o.handles != 0) return false;
        delete &o;
        return true;
    }
};
}  // namespace detail

Object::Object() : countOwner(this), instanceId(TheRegistry().nextId++) {
    detail::ObjectAccess::Link(*this);
}

Object::Object(Object* lifetimeOwner)
    : countOwner(lifetimeOwner ? lifetimeOwner : this), instanceId(TheRegistry().nextId++) {
    if (countOwner == this) detail::ObjectAccess::Link(*this);
}

Object::~Object() {
    if (countOwner == this) detail::ObjectAccess::Unlink(*this);
}

namespace detail {

void MarkDestroyed(Object& o) {
    ObjectAccess::SetDestroyed(o);
    if (Engine* engine = Engine::Current()) engine->impl().destroyedSinceCompact = true;
}

void LastHandleGone(Object* owner) {
    ObjectAccess::Retire(*owner);
    if (!Engine::Current()) FlushGraveyard();
}

void FlushGraveyard() {
    Registry& r = TheRegistry();
    if (r.flushing) return;
    r.flushing = true;
    // Freeing one object can drop the last handle of another: the list grows while we walk it.
    for (std::size_t i = 0; i < r.graveyard.size(); ++i) ObjectAccess::FreeIfUnheld(*r.graveyard[i]);
    r.graveyard.clear();
    r.flushing = false;
}

namespace {

// A destroyed object that handles still hold, while the search for what can be freed runs.
struct HeldNode {
    std::int32_t handles = 0;
    std::int32_t fromDestroyed = 0;  // handles that destroyed objects' components hold
    bool reached = false;            // held, directly or through others, from elsewhere
};
using HeldNodes = std::unordered_map<Object*, HeldNode>;

class CountHeld final : public HandleVisitor {
public:
    explicit CountHeld(HeldNodes& nodes) : nodes(nodes) {}
    void Visit(Object* owner, void*, void (*)(void*)) override {
        if (auto it = nodes.find(owner); it != nodes.end()) ++it->second.fromDestroyed;
    }

private:
    HeldNodes& nodes;
};

class Reach final : public HandleVisitor {
public:
    Reach(HeldNodes& nodes, std::vector<Object*>& pending) : nodes(nodes), pending(pending) {}
    void Visit(Object* owner, void*, void (*)(void*)) override {
        auto it = nodes.find(owner);
        if (it == nodes.end() || it->second.reached) return;
        it->second.reached = true;
        pending.push_back(owner);
    }

private:
    HeldNodes& nodes;
    std::vector<Object*>& pending;
};

class ReleaseUnreached final : public HandleVisitor {
public:
    explicit ReleaseUnreached(HeldNodes& nodes) : nodes(nodes) {}
    void Visit(Object* owner, void* handle, void (*release)(void*)) override {
        auto it = nodes.find(owner);
        if (it != nodes.end() && !it->second.reached) release(handle);
    }

private:
    HeldNodes& nodes;
};

// The destroyed objects not yet freed, in registry order (so that frees happen in a fixed
// order). Those that no handle holds are among them: what they hold is held from the inside.
std::vector<Object*> HeldDestroyed(HeldNodes& nodes) {
    std::vector<Object*> held;
    for (Object* o = TheRegistry().head; o; o = ObjectAccess::Next(*o)) {
        if (!ObjectAccess::IsDestroyed(*o)) continue;
        held.push_back(o);
        nodes[o].handles = ObjectAccess::Handles(*o);
    }
    return held;
}

// Marks every node held from outside the destroyed objects, and all that such nodes hold.
void MarkReached(const std::vector<Object*>& held, HeldNodes& nodes) {
    std::vector<Object*> pending;
    for (Object* o : held) {
        HeldNode& node = nodes[o];
        if (node.handles == node.fromDestroyed) continue;
        node.reached = true;
        pending.push_back(o);
    }
    Reach reach(nodes, pending);
    while (!pending.empty()) {
        Object* o = pending.back();
        pending.pop_back();
        EngineAccess::VisitOwnHandles(*o, reach);
    }
}

}  // namespace

// A node whose every handle is one that an unreached node's components hold cannot be reached
// by any code: letting go of those handles frees the whole group, and no one can tell.
void ReleaseUnreachableDestroyed() {
    HeldNodes nodes;
    const std::vector<Object*> held = HeldDestroyed(nodes);
    if (held.empty()) return;
    CountHeld count(nodes);
    for (Object* o : held) EngineAccess::VisitOwnHandles(*o, count);
    MarkReached(held, nodes);
    ReleaseUnreached release(nodes);
    for (Object* o : held) {
        if (!nodes[o].reached) EngineAccess::VisitOwnHandles(*o, release);
    }
}

void PurgeAll() {
    Registry& r = TheRegistry();
    ++refEpoch;  // from here on no handle touches the memory it points to
    r.graveyard.clear();
    r.flushing = true;
    while (r.head) delete r.head;
    r.graveyard.clear();  // anything retired by a destructor above is already gone
    r.flushing = false;
}

}  // namespace detail
}  // namespace engine
