// The engine-wide registry of self-owned objects, the graveyard of destroyed objects waiting to
// be freed, and the purge that frees whatever is left at teardown.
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
