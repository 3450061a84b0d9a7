// Component (anything attached to a game object) and Behaviour (a component with an enabled
// switch and the engine's callbacks). Game behaviours derive from Behaviour; engine components
// of other subsystems derive from Component or Behaviour and use the protected hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Coroutine.h"
#include "platform/core/Object.h"

namespace engine {

class GameObject;
class Behaviour;
class Transform;
class Scene;
class Collider;    // defined by the physics subsystem
struct Collision;  // defined by the physics subsystem

namespace detail {
struct EngineAccess;
class ComponentConstruction;
}

class Component : public Object {
public:
    GameObject* gameObject() const { return owner; }
    Transform* transform() const;
    const std::string& name() const override;
    void SetName(std::string newName) override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // These forward to the game object.
    template <class T>
    Ref<T> GetComponent() const;
    template <class T>
    std::vector<Ref<T>> GetComponents() const;
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    Ref<T> GetComponentInParent(bool includeInactive = false) const;

    // Active-and-enabled: the object is active in the hierarchy and (for a Behaviour) enabled.
    bool isLive() const { return live; }

    // This component as a Behaviour, or null: contact and lifecycle code asks it of every
    // component of an object, and a virtual call is far cheaper than a dynamic_cast.
    virtual Behaviour* AsBehaviour() { return nullptr; }
    virtual const Behaviour* AsBehaviour() const { return nullptr; }

protected:
    // Components are made only by GameObject::AddComponent, which supplies the owner.
    Component();

    // Called when the component becomes active-and-enabled, and when it stops being so
    // (deactivation, disabling, destruction). Always paired.
    virtual void OnComponentEnable() {}
    virtual void OnComponentDisable() {}
    // Called once when destruction takes effect, after OnComponentDisable.
    virtual void OnComponentDestroy() {}
    // For a Behaviour: the enabled switch; other components are always enabled.
    virtual bool EnabledFlag() const { return true; }

private:
    friend struct detail::EngineAccess;
    friend class detail::ComponentConstruction;
    friend class GameObject;
    GameObject* owner;
    std::vector<detail::HeldSlot> ownHandles;  // the places in this component that hold handles
    bool live = false;
    bool awaitingAwake = false;
    bool beingDestroyed = false;
};

// The callbacks that the frame loop and the subsystems deliver only to overriders.
enum class Callback : std::uint8_t {
    FixedUpdate,
    Update,
    LateUpdate,
    ApplicationFocus,
    ApplicationPause,
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    CollisionEnter,
    CollisionStay,
    CollisionExit,
    AnimatorIK,
    Count
};

enum class ContactPhase : std::uint8_t { Enter, Stay, Exit };

class Behaviour : public Component {
public:
    Behaviour* AsBehaviour() final { return this; }
    const Behaviour* AsBehaviour() const final { return this; }
    bool enabled() const { return enabledSelf; }
    // Enabling delivers OnEnable (and Start before the next per-frame callback) if the object
    // is active; disabling delivers OnDisable. Running sequences continue either way.
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Callbacks. Override them as public members: AddComponent detects overriding at compile
    // time and the engine calls only overriders of the per-frame and contact callbacks.
    virtual void Awake() {}        // once, when first active (after a template is complete)
    virtual void OnEnable() {}     // each time it becomes active-and-enabled
    virtual void Start() {}        // once, before its first per-frame callback
    virtual void FixedUpdate() {}  // each fixed step, before the physics step
    virtual void Update() {}       // each frame
    virtual void LateUpdate() {}   // each frame, after timed sequences
    virtual void OnDisable() {}
    virtual void OnDestroy() {}    // when destruction takes effect, if Awake ran
    // Contact messages reach enabled and disabled behaviours of an active object.
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerStay(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    virtual void OnCollisionEnter(Collision& collision) { (void)collision; }
    virtual void OnCollisionStay(Collision& collision) { (void)collision; }
    virtual void OnCollisionExit(Collision& collision) { (void)collision; }
    virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnAnimatorIK(int layerIndex) { (void)layerIndex; }

    bool Overrides(Callback c) const { return (callbackMask >> static_cast<unsigned>(c)) & 1u; }

    // Starts a sequence and runs it at once up to its first wait. Refused (log line, empty
    // handle) when the object is inactive or destroyed. The sequence ends when the object is
    // destroyed or made inactive; disabling only this behaviour does not end it.
    CoroutineHandle StartCoroutine(Coroutine routine);
    // Stops one of this behaviour's sequences; its frame is freed.
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

    // Named operations for delayed calls.
    void RegisterInvoke(std::string name, std::function<void()> operation);
    // Calls the named operation after `delay` seconds of scaled time (with the timed sequences).
    // An unregistered name writes a log line naming it and does nothing.
    void Invoke(std::string_view name, float delay);
    // As Invoke, then again every `rate` seconds (at most once a frame).
    void InvokeRepeating(std::string_view name, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view name) const;

protected:
    bool EnabledFlag() const override { return enabledSelf; }

private:
    friend struct detail::EngineAccess;
    friend class GameObject;
    std::uint32_t callbackMask = 0;
    std::uint32_t sequenceEpoch = 0;  // bumped to end every sequence this behaviour runs
    bool enabledSelf = true;
    bool awoken = false;
    bool started = false;
    bool joined = false;
    std::unique_ptr<std::vector<std::pair<std::string, std::function<void()>>>> invokeTable;
};

namespace detail {
// Bit set of the Callback values that T overrides.
template <class T>
constexpr std::uint32_t CallbackMaskOf() {
    using V = void (Behaviour::*)();
    using B = void (Behaviour::*)(bool);
    using C = void (Behaviour::*)(Collider&);
    using K = void (Behaviour::*)(Collision&);
    using I = void (Behaviour::*)(int);
    const bool bits[] = {
        !std::is_same_v<decltype(&T::FixedUpdate), V>,
        !std::is_same_v<decltype(&T::Update), V>,
        !std::is_same_v<decltype(&T::LateUpdate), V>,
        !std::is_same_v<decltype(&T::OnApplicationFocus), B>,
        !std::is_same_v<decltype(&T::OnApplicationPause), B>,
        !std::is_same_v<decltype(&T::OnTriggerEnter), C>,
        !std::is_same_v<decltype(&T::OnTriggerStay), C>,
        !std::is_same_v<decltype(&T::OnTriggerExit), C>,
        !std::is_same_v<decltype(&T::OnCollisionEnter), K>,
        !std::is_same_v<decltype(&T::OnCollisionStay), K>,
        !std::is_same_v<decltype(&T::OnCollisionExit), K>,
        !std::is_same_v<decltype(&T::OnAnimatorIK), I>,
    };
    static_assert(std::size(bits) == static_cast<std::size_t>(Callback::Count));
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < std::size(bits); ++i) mask |= (bits[i] ? 1u : 0u) << i;
    return mask;
}
}  // namespace detail

}  // namespace engine

// The template bodies of Component's forwarders need the whole GameObject.
#include "platform/core/GameObject.h"
