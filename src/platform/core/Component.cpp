// Components and behaviours: construction through AddComponent, the enable/disable state
// machine, timed sequences and delayed calls by name.
#include <algorithm>
#include <cstdlib>

#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {
namespace {

// Carries the owner into Component's constructor, which takes no arguments; it is null except
// while a ComponentConstruction has set it and no component has taken it yet.
GameObject*& PendingOwner() {
    static GameObject* owner = nullptr;
    return owner;
}

// Emptying the slot makes one owner serve exactly one component: a second construction without its
// own ComponentConstruction finds null and aborts.
GameObject* TakePendingOwner() {
    GameObject* owner = PendingOwner();
    if (!owner) {
        Log::Write("Component: components are made only by GameObject::AddComponent");
        std::abort();
    }
    PendingOwner() = nullptr;
    return owner;
}

}  // namespace

namespace detail {
// Saves the outer owner and slot list before setting its own, so constructions can nest: a
// constructor that adds another component gets its own state back when the inner scope ends.
ComponentConstruction::ComponentConstruction(GameObject* owner)
    : previous(PendingOwner()), previousSlots(notedSlots) {
    PendingOwner() = owner;
    notedSlots = &noted;
}

ComponentConstruction::~ComponentConstruction() {
    PendingOwner() = previous;
    notedSlots = previousSlots;
}

// Handles made meanwhile elsewhere (locals, heap lists) lie outside the component's bytes.
void ComponentConstruction::KeepOwnHandles(Component& component, std::size_t size) {
    // The addresses are compared as integers because pointers into unrelated objects have no
    // dependable order. The range is half open: with a size of 64, offsets 0 to 63 are kept and 64
    // is not.
    const auto begin = reinterpret_cast<std::uintptr_t>(&component);
    for (const HeldSlot& slot : noted) {
        const auto at = reinterpret_cast<std::uintptr_t>(slot.at);
        if (at >= begin && at - begin < size) component.ownHandles.push_back(slot);
    }
    noted.clear();
}
}  // namespace detail

// The owner is fetched twice: once for the lifetime count, once for the field.
Component::Component() : Object(PendingOwner()), owner(TakePendingOwner()) {}

Transform* Component::transform() const { return owner->transform(); }
const std::string& Component::name() const { return owner->name(); }
void Component::SetName(std::string newName) { owner->SetName(std::move(newName)); }
const std::string& Component::tag() const { return owner->tag(); }
bool Component::CompareTag(std::string_view tag) const { return owner->CompareTag(tag); }

namespace detail {

// Brings a component in line with its wanted state by comparing that with `live` and running the
// callbacks only on a change, so repeated calls do nothing more.
void EngineAccess::Refresh(Component& c) {
    if (c.awaitingAwake || c.IsDestroyed()) return;
    GameObject& go = *c.owner;
    auto* b = c.AsBehaviour();
    // A lambda rather than a stored value, because Awake may deactivate or destroy the object and
    // the answer is needed again afterwards.
    auto active = [&] { return go.activeInTree && !go.beingDestroyed && !c.beingDestroyed; };
    if (b && !b->awoken && active()) {
        // Set before the call, so a Refresh reached from inside Awake does not run Awake a second
        // time.
        b->awoken = true;
        b->Awake();
        if (c.IsDestroyed()) return;
    }
    const bool want = active() && c.EnabledFlag();
    if (want == c.live) return;
    // Stored before the callbacks run. If OnEnable calls SetEnabled(false), the nested Refresh
    // then sees live as true and wanted as false, and delivers the matching OnDisable.
    c.live = want;
    if (want) {
        if (b && b->joined && !b->started && Engine::Current()) RequireEngine("Refresh").Wake(*b);
        // The component hook runs first on enabling and last on disabling, so OnEnable and
        // OnDisable both run between the two hooks.
        c.OnComponentEnable();
        if (b) b->OnEnable();
    } else {
        if (b) b->OnDisable();
        c.OnComponentDisable();
    }
}

bool EngineAccess::Overrides(const Behaviour& b, Walk w) {
    // Indexed by the Walk value, so the entries must stand in the order of that enumeration.
    static constexpr Callback kCallbacks[WalkCount] = {Callback::FixedUpdate, Callback::Update,
                                                       Callback::LateUpdate,
                                                       Callback::ApplicationFocus,
                                                       Callback::ApplicationPause};
    return b.Overrides(kCallbacks[w]);
}

// The pointer leads into the table's vector, so it must not be kept across a RegisterInvoke, which
// may move the elements.
const std::function<void()>* EngineAccess::FindInvoke(const Behaviour& b, std::string_view name) {
    if (!b.invokeTable) return nullptr;
    for (const auto& [key, op] : *b.invokeTable) {
        if (key == name) return &op;
    }
    return nullptr;
}

}  // namespace detail

// ---- Behaviour ----

void Behaviour::SetEnabled(bool value) {
    if (enabledSelf == value) return;
    // Must change before Refresh, which reads it through EnabledFlag. On an inactive object only
    // this flag changes, and the callbacks wait until the object becomes active.
    enabledSelf = value;
    detail::EngineAccess::Refresh(*this);
}

bool Behaviour::isActiveAndEnabled() const { return isLive(); }

CoroutineHandle Behaviour::StartCoroutine(Coroutine routine) {
    // From here the frame belongs to this function, which has to destroy it on refusal or hand it
    // to the scheduler.
    Coroutine::Handle frame = routine.Release();
    if (!frame) return {};
    Engine* engine = Engine::Current();
    if (!engine || IsDestroyed() || !gameObject()->activeInHierarchy()) {
        Log::Write("StartCoroutine: \"" + name() + "\" is inactive; the sequence was not started");
        frame.destroy();
        return {};
    }
    return engine->impl().sequences.Start(*this, frame);
}

void Behaviour::StopCoroutine(CoroutineHandle handle) {
    if (Engine* engine = Engine::Current()) engine->impl().sequences.Stop(handle.id, *this);
}

void Behaviour::StopAllCoroutines() { detail::EngineAccess::EndSequences(*this); }

void Behaviour::RegisterInvoke(std::string name, std::function<void()> operation) {
    // Made at the first registration, so a behaviour without named operations carries only a null
    // pointer. Registering a name again replaces its operation.
    if (!invokeTable) invokeTable = std::make_unique<std::vector<std::pair<std::string, std::function<void()>>>>();
    for (auto& [key, op] : *invokeTable) {
        if (key == name) {
            op = std::move(operation);
            return;
        }
    }
    invokeTable->emplace_back(std::move(name), std::move(operation));
}

namespace {

void ScheduleInvoke(Behaviour& b, std::string_view name, float delay, float rate, bool repeating) {
    if (!detail::EngineAccess::FindInvoke(b, name)) {
        Log::Write("Invoke: \"" + b.name() + "\" has no operation named \"" + std::string(name) +
                   "\"");
        return;
    }
    detail::InvokeEntry entry;
    entry.owner = Ref<Behaviour>(&b);
    entry.name = std::string(name);
    // An absolute moment in scaled time: a delay of 2.5 asked for at 10.0 falls due at 12.5.
    entry.due = Time::timeAsDouble() + delay;
    entry.rate = rate;
    entry.repeating = repeating;
    RequireEngine("Invoke").invokes.push_back(std::move(entry));
}

// Cancels `owner`'s pending calls of `name`, or all of them.
void Cancel(const Behaviour& owner, const std::string_view* name) {
    Engine* engine = Engine::Current();
    if (!engine) return;
    for (detail::InvokeEntry& e : engine->impl().invokes) {
        // Entries are marked and not erased, so the list keeps its size and positions even when an
        // operation cancels calls while the list is being walked.
        if (e.owner.Get() == &owner && (!name || e.name == *name)) e.cancelled = true;
    }
}

bool Pending(const Behaviour& owner, const std::string_view* name) {
    Engine* engine = Engine::Current();
    if (!engine) return false;
    const auto& all = engine->impl().invokes;
    return std::any_of(all.begin(), all.end(), [&](const detail::InvokeEntry& e) {
        // A cancelled entry may still be in the list, so it has to be left out here for IsInvoking
        // to turn false at once.
        return !e.cancelled && e.owner.Get() == &owner && (!name || e.name == *name);
    });
}

}  // namespace

void Behaviour::Invoke(std::string_view name, float delay) {
    ScheduleInvoke(*this, name, delay, 0.0f, false);
}

void Behaviour::InvokeRepeating(std::string_view name, float delay, float rate) {
    ScheduleInvoke(*this, name, delay, rate, true);
}

void Behaviour::CancelInvoke() { Cancel(*this, nullptr); }
void Behaviour::CancelInvoke(std::string_view name) { Cancel(*this, &name); }
bool Behaviour::IsInvoking() const { return Pending(*this, nullptr); }
bool Behaviour::IsInvoking(std::string_view name) const { return Pending(*this, &name); }

}  // namespace engine
