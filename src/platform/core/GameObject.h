// Scene objects: name, tag, layer, active state, a transform and a list of components; plus the
// free functions that create, find and destroy objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

class Transform;
class Scene;

class GameObject final : public Object {
public:
    // Creates an active object in the active scene, or as the last child of `parent` (and in
    // its scene). Needs a live Engine.
    static Ref<GameObject> Create(std::string name = "GameObject", Transform* parent = nullptr);
    // The first active object with this name, or none.
    static Ref<GameObject> Find(std::string_view name);
    // The first active object with this tag, or none.
    static Ref<GameObject> FindWithTag(std::string_view tag);
    static std::vector<Ref<GameObject>> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;

    Transform* transform() const { return transformPtr; }
    // The scene the object belongs to; null once destroyed.
    Scene* scene() const { return owningScene; }
    const std::string& tag() const { return tagName; }
    void SetTag(std::string tag) { tagName = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tagName == tag; }
    int layer() const { return layerIndex; }
    void SetLayer(int layer);
    // How many times any object's layer has been set: what a ray sees depends on layers.
    static std::uint64_t LayerChanges();

    bool activeSelf() const { return activeSelfFlag; }
    bool activeInHierarchy() const { return activeInTree; }
    // Activation delivers Awake (first time) and OnEnable to the subtree's components, parent
    // first; deactivation delivers OnDisable and ends the subtree's sequences.
    void SetActive(bool value);

    // Adds a component constructed from `args`. Awake and OnEnable follow at once if the object
    // is active (or once the template or scene being built is complete).
    template <class T, class... Args>
    Ref<T> AddComponent(Args&&... args);
    template <class T>
    Ref<T> GetComponent() const;
    template <class T>
    std::vector<Ref<T>> GetComponents() const;
    // Self first, then children depth-first; inactive objects are skipped unless asked for.
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
    // Self first, then each parent up to the root.
    template <class T>
    Ref<T> GetComponentInParent(bool includeInactive = false) const;

    // Live components in the order they were added (the transform first).
    const std::vector<Component*>& components() const { return liveComponents; }

    // Contact messages for the physics subsystem: calls the matching callback on every
    // overriding behaviour of this object, enabled or not, if the object is active.
    void SendTriggerMessage(ContactPhase phase, Collider& other);
    void SendCollisionMessage(ContactPhase phase, Collision& collision);
    // For the animation subsystem: OnAnimatorIK on every active-and-enabled overrider.
    void SendAnimatorIK(int layerIndex);

private:
    friend struct detail::EngineAccess;
    using Match = bool (*)(const Component*);

    GameObject(std::string name, Scene* scene);
    void AttachComponent(Component* component, std::uint32_t callbackMask);
    Component* FindComponent(Match match) const;
    void CollectComponents(Match match, std::vector<Component*>& out) const;
    Component* FindInChildren(Match match, bool includeInactive) const;
    void CollectInChildren(Match match, bool includeInactive, std::vector<Component*>& out) const;
    Component* FindInParent(Match match, bool includeInactive) const;

    template <class T>
    static bool IsA(const Component* c) {
        return dynamic_cast<const T*>(c) != nullptr;
    }
    template <class T>
    static std::vector<Ref<T>> Cast(const std::vector<Component*>& found);

    std::string tagName = "Untagged";
    Scene* owningScene;
    Transform* transformPtr = nullptr;
    std::vector<Component*> liveComponents;
    std::vector<std::unique_ptr<Component>> ownedComponents;  // live and destroyed
    int layerIndex = 0;
    bool activeSelfFlag = true;
    bool activeInTree = true;
    bool beingDestroyed = false;
};

// Destroys an object (with its children and components) or a single component at the end of
// this frame, or at the end of the first frame `delay` seconds (scaled) later. Empty and
// already destroyed handles are ignored.
void Destroy(Object* object, float delay = 0.0f);
template <class T>
void Destroy(const Ref<T>& object, float delay = 0.0f) {
    Destroy(static_cast<Object*>(object.Get()), delay);
}
// Moves the object's root (with its subtree) to the scene that survives scene loads.
void DontDestroyOnLoad(Object* object);
template <class T>
void DontDestroyOnLoad(const Ref<T>& object) {
    DontDestroyOnLoad(static_cast<Object*>(object.Get()));
}

// The first component of type T on an active object (enabled, for behaviours), searching the
// active scene then the surviving one; or none.
template <class T>
Ref<T> FindObjectOfType(bool includeInactive = false);
// Every such component, in creation order.
template <class T>
std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false);

namespace detail {
// Sets the owner that the next Component constructor picks up, and notes the handle places
// made meanwhile (nested adds restore both).
class ComponentConstruction {
public:
    explicit ComponentConstruction(GameObject* owner);
    ~ComponentConstruction();
    ComponentConstruction(const ComponentConstruction&) = delete;
    ComponentConstruction& operator=(const ComponentConstruction&) = delete;

    // Keeps, as the component's own, the noted places inside its `size` bytes.
    void KeepOwnHandles(Component& component, std::size_t size);

private:
    GameObject* previous;
    std::vector<HeldSlot>* previousSlots;
    std::vector<HeldSlot> noted;
};
using ComponentMatch = bool (*)(const Component*);
void FindComponents(ComponentMatch match, bool includeInactive, bool firstOnly,
                    std::vector<Component*>& out);
}  // namespace detail

// ---- template bodies ----

template <class T, class... Args>
Ref<T> GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    static_assert(!std::is_same_v<T, Transform>, "every object already has its Transform");
    T* component = nullptr;
    {
        detail::ComponentConstruction scope(this);
        component = new T(std::forward<Args>(args)...);
        scope.KeepOwnHandles(*component, sizeof(T));
    }
    std::uint32_t mask = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) mask = detail::CallbackMaskOf<T>();
    Ref<T> handle(component);
    AttachComponent(component, mask);
    return handle;
}

template <class T>
std::vector<Ref<T>> GameObject::Cast(const std::vector<Component*>& found) {
    std::vector<Ref<T>> out;
    out.reserve(found.size());
    for (Component* c : found) out.emplace_back(static_cast<T*>(dynamic_cast<T*>(c)));
    return out;
}

template <class T>
Ref<T> GameObject::GetComponent() const {
    return Ref<T>(dynamic_cast<T*>(FindComponent(&IsA<T>)));
}

template <class T>
std::vector<Ref<T>> GameObject::GetComponents() const {
    std::vector<Component*> found;
    CollectComponents(&IsA<T>, found);
    return Cast<T>(found);
}

template <class T>
Ref<T> GameObject::GetComponentInChildren(bool includeInactive) const {
    return Ref<T>(dynamic_cast<T*>(FindInChildren(&IsA<T>, includeInactive)));
}

template <class T>
std::vector<Ref<T>> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Component*> found;
    CollectInChildren(&IsA<T>, includeInactive, found);
    return Cast<T>(found);
}

template <class T>
Ref<T> GameObject::GetComponentInParent(bool includeInactive) const {
    return Ref<T>(dynamic_cast<T*>(FindInParent(&IsA<T>, includeInactive)));
}

template <class T>
Ref<T> Component::GetComponent() const {
    return owner->GetComponent<T>();
}
template <class T>
std::vector<Ref<T>> Component::GetComponents() const {
    return owner->GetComponents<T>();
}
template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
    return owner->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<Ref<T>> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
Ref<T> Component::GetComponentInParent(bool includeInactive) const {
    return owner->GetComponentInParent<T>(includeInactive);
}

template <class T>
Ref<T> FindObjectOfType(bool includeInactive) {
    std::vector<Component*> found;
    detail::FindComponents([](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; },
                           includeInactive, true, found);
    return found.empty() ? Ref<T>() : Ref<T>(dynamic_cast<T*>(found.front()));
}

template <class T>
std::vector<Ref<T>> FindObjectsOfType(bool includeInactive) {
    std::vector<Component*> found;
    detail::FindComponents([](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; },
                           includeInactive, false, found);
    std::vector<Ref<T>> out;
    out.reserve(found.size());
    for (Component* c : found) out.emplace_back(dynamic_cast<T*>(c));
    return out;
}

}  // namespace engine

// Users of GameObject nearly always need its Transform.
#include "platform/core/Transform.h"
