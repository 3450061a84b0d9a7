// The base of every scene object and component, and Ref<T>, the handle through which game code
// holds them.
//
// Lifetime rules:
//  * Every handle counts. A component's handles count on its game object, so an object's memory
//    (with all of its components) lives while any handle to the object or to one of its
//    components exists. The scene's ownership of an object counts as one handle.
//  * Destroy() takes effect at the end of the frame. From then on the object reads destroyed:
//    its handles test false ("a reference to a destroyed instance counts as none"), but calls
//    through them still reach valid memory and are harmless.
//  * An object is freed at the end of the frame in which it is destroyed and holds no handle,
//    or later, at the end of the frame in which its last handle goes.
//  * A component's own handles (its Ref and RefVector fields, and the targets of its action
//    lists) are known to the engine. Destroyed objects that only such handles of other destroyed
//    objects hold (a behaviour pointing at its own object, a parent and child pointing at each
//    other) are freed together after a scene load: nothing else can reach them. Any other
//    handle (a local, a static, a capture in a callback) keeps its target and all it holds.
//  * Teardown frees every object that is left. After that, every handle made before it reads
//    as none, Get() returns null, and copying or dropping it touches nothing. So a static
//    handle (a singleton field) may outlive the Engine; it must be tested before use.
//  * Component destructors run at free time, possibly after the scene is gone: they must not
//    reach other objects. Cleanup that needs the scene belongs in OnComponentDestroy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

namespace detail {
// Bumped whenever the engine frees every remaining object; handles of an older epoch are stale.
inline std::uint32_t refEpoch = 1;
// Called when a handle count reaches zero.
void LastHandleGone(Object* owner);
struct ObjectAccess;

// Meets each handle held in one place: the lifetime owner of its target, and how to let it go.
class HandleVisitor {
public:
    virtual void Visit(Object* owner, void* handle, void (*release)(void* handle)) = 0;

protected:
    ~HandleVisitor() = default;
};
using VisitHandles = void (*)(void* at, HandleVisitor& visitor);
// A place in a component's memory that holds handles (one Ref, or a list of them).
struct HeldSlot {
    void* at;
    VisitHandles visit;
};
// While a component is being constructed, every handle place made is noted here; the places
// that lie inside the component are kept as its own.
inline std::vector<HeldSlot>* notedSlots = nullptr;
inline void NoteSlot(void* at, VisitHandles visit) {
    if (notedSlots) notedSlots->push_back(HeldSlot{at, visit});
}
}  // namespace detail

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Components report (and set) their game object's name.
    virtual const std::string& name() const { return objectName; }
    virtual void SetName(std::string newName) { objectName = std::move(newName); }
    // True once destruction has taken effect (the end of the frame that asked for it).
    bool IsDestroyed() const { return destroyed; }
    // Unique for the life of the process.
    std::uint64_t GetInstanceID() const { return instanceId; }

protected:
    // A self-owned object, kept in the engine-wide registry until freed.
    Object();
    // An object whose handles count on `lifetimeOwner`, which frees it.
    explicit Object(Object* lifetimeOwner);

private:
    friend struct detail::ObjectAccess;
    template <class>
    friend class Ref;

    std::string objectName;
    Object* countOwner;
    std::uint64_t instanceId;
    std::int32_t handles = 0;
    bool destroyed = false;
    bool awaitingFree = false;
    Object* prevLive = nullptr;
    Object* nextLive = nullptr;
};

// A counted handle to an Object (or a subclass). See the lifetime rules above.
template <class T>
class Ref {
public:
    Ref() { Note(); }
    Ref(std::nullptr_t) { Note(); }  // NOLINT: handles convert from null like pointers
    Ref(T* p) : ptr(p) {  // NOLINT: and from raw pointers, `this` included
        Retain();
        Note();
    }
    Ref(const Ref& o) : ptr(o.Get()) {
        Retain();
        Note();
    }
    Ref(Ref&& o) noexcept : ptr(o.ptr), epoch(o.epoch) {
        o.ptr = nullptr;
        Note();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr(o.Get()) {  // NOLINT: upcasts are implicit
        Retain();
        Note();
    }
    ~Ref() { Drop(); }

    Ref& operator=(Ref o) noexcept {
        std::swap(ptr, o.ptr);
        std::swap(epoch, o.epoch);
        return *this;
    }

    // False when empty, stale or destroyed.
    explicit operator bool() const { return Live(); }
    // The object itself, destroyed or not; null only when empty or stale.
    T* Get() const { return epoch == detail::refEpoch ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    // Identity comparison (stale handles compare as empty).
    template <class U>
    bool operator==(const Ref<U>& o) const { return Identity() == o.Identity(); }
    bool operator==(const T* p) const { return Get() == p; }
    // Comparing with null asks "counts as none?": true for empty, stale or destroyed handles.
    bool operator==(std::nullptr_t) const { return !Live(); }

    const Object* Identity() const { return Get() ? AsObject(ptr) : nullptr; }

    // Shows the handle at `at` (a Ref<T>) to `visitor`, if it holds an object.
    static void VisitAt(void* at, detail::HandleVisitor& visitor) {
        Ref& r = *static_cast<Ref*>(at);
        if (T* p = r.Get()) visitor.Visit(AsObject(p)->countOwner, at, &ReleaseAt);
    }

private:
    static void ReleaseAt(void* at) { static_cast<Ref*>(at)->Drop(); }
    void Note() {
        if (detail::notedSlots) detail::NoteSlot(this, &VisitAt);
    }
    static Object* AsObject(T* p) {
        return static_cast<Object*>(const_cast<std::remove_const_t<T>*>(p));
    }
    bool Live() const { return ptr && epoch == detail::refEpoch && !AsObject(ptr)->destroyed; }
    void Retain() {
        if (ptr) ++AsObject(ptr)->countOwner->handles;
    }
    void Drop() {
        if (!ptr || epoch != detail::refEpoch) return;
        Object* owner = AsObject(ptr)->countOwner;
        ptr = nullptr;
        if (--owner->handles == 0) detail::LastHandleGone(owner);
    }

    T* ptr = nullptr;
    std::uint32_t epoch = detail::refEpoch;
};

// A list of handles that, as a component's field, counts among the component's own handles (a
// plain std::vector of handles there would count as held from outside). Converts to and from
// std::vector<Ref<T>>.
template <class T>
class RefVector : public std::vector<Ref<T>> {
    using Base = std::vector<Ref<T>>;

public:
    RefVector() { Note(); }
    RefVector(std::initializer_list<Ref<T>> list) : Base(list) { Note(); }
    RefVector(Base list) : Base(std::move(list)) { Note(); }  // NOLINT: as the plain vector does
    RefVector(const RefVector& o) : Base(o) { Note(); }
    RefVector(RefVector&& o) noexcept : Base(std::move(o)) { Note(); }
    ~RefVector() = default;
    RefVector& operator=(const RefVector& o) {
        Base::operator=(o);
        return *this;
    }
    RefVector& operator=(RefVector&& o) noexcept {
        Base::operator=(std::move(o));
        return *this;
    }
    RefVector& operator=(Base list) {
        Base::operator=(std::move(list));
        return *this;
    }
    RefVector& operator=(std::initializer_list<Ref<T>> list) {
        Base::operator=(list);
        return *this;
    }

    static void VisitAt(void* at, detail::HandleVisitor& visitor) {
        for (Ref<T>& r : *static_cast<RefVector*>(at)) Ref<T>::VisitAt(&r, visitor);
    }

private:
    void Note() { detail::NoteSlot(this, &VisitAt); }
};

// The handle cast to U (dynamic), empty if the object is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& r) {
    return Ref<U>(dynamic_cast<U*>(r.Get()));
}

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    std::size_t operator()(const engine::Ref<T>& r) const noexcept {
        return std::hash<const void*>()(r.Identity());
    }
};
