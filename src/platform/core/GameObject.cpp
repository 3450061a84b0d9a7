// Scene objects: creation, activation, component lookup and contact messages, plus the free
// functions Destroy, DontDestroyOnLoad and the find-by-type search.
#include <algorithm>
#include <array>
#include <deque>

#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {

using detail::EngineAccess;

// Builds game objects, carries activation and destruction through the hierarchy and passes contact
// messages to behaviours. `ownedComponents` holds the memory until the object is freed, while
// `liveComponents` lists what still takes part in the game; a destroyed component leaves only the
// second. Activation settles the flags of a whole subtree before Refresh delivers callbacks.
// Destroy only queues, and the engine later calls DestroyObjects or DestroyComponent, which
// disable first, then deliver OnDestroy, then mark as destroyed.
GameObject::GameObject(std::string name, Scene* scene) : owningScene(scene) {
    SetName(std::move(name));
}

GameObject::~GameObject() {
    // Components go in reverse order of adding; the transform last.
    while (!ownedComponents.empty()) ownedComponents.pop_back();
}

Ref<GameObject> GameObject::Create(std::string name, Transform* parent) {
    Engine::Impl& engine = RequireEngine("GameObject::Create");
    // DestroyObjects clears the scene of what it destroys, so an object without a scene is a
    // destroyed one and cannot take children.
    if (parent && !parent->gameObject()->scene()) {
        Log::Write("GameObject::Create: parent \"" + parent->name() +
                   "\" is destroyed; \"" + name + "\" is made at the scene root");
        parent = nullptr;
    }
    Scene* scene = parent ? parent->gameObject()->scene() : engine.active.get();
    Ref<GameObject> go(new GameObject(std::move(name), scene));
    EngineAccess::SceneObjects(*scene).push_back(go);
    {
        detail::ComponentConstruction scope(go.Get());
        go->transformPtr = new Transform();
        scope.KeepOwnHandles(*go->transformPtr, sizeof(Transform));
    }
    // The transform skips AttachComponent, so it is neither joined to the walks nor refreshed, and
    // it is the first entry in both lists.
    go->ownedComponents.emplace_back(go->transformPtr);
    go->liveComponents.push_back(go->transformPtr);
    if (parent) go->transformPtr->SetParent(parent, false);
    return go;
}

namespace {

// Visits live objects of the loaded scenes (active first) until `visit` returns true.
template <class F>
void ForEachObject(F visit) {
    // Without an engine nothing is visited, so the finders below return empty results.
    Engine* engine = Engine::Current();
    if (!engine) return;
    for (Scene* scene : engine->LoadedScenes()) {
        for (const Ref<GameObject>& go : scene->objects()) {
            if (go && visit(*go)) return;
        }
    }
}

}  // namespace

// Inactive objects are passed over. If several match, the first in list order wins, and the active
// scene comes before the surviving one.
Ref<GameObject> GameObject::Find(std::string_view name) {
    Ref<GameObject> found;
    ForEachObject([&](GameObject& go) {
        if (go.activeInHierarchy() && go.name() == name) found = &go;
        return bool(found);
    });
    return found;
}

Ref<GameObject> GameObject::FindWithTag(std::string_view tag) {
    Ref<GameObject> found;
    ForEachObject([&](GameObject& go) {
        if (go.activeInHierarchy() && go.CompareTag(tag)) found = &go;
        return bool(found);
    });
    return found;
}

std::vector<Ref<GameObject>> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<Ref<GameObject>> found;
    ForEachObject([&](GameObject& go) {
        if (go.activeInHierarchy() && go.CompareTag(tag)) found.emplace_back(&go);
        // Returning false keeps the walk going through both scenes.
        return false;
    });
    return found;
}

void GameObject::SetActive(bool value) {
    if (activeSelfFlag == value) return;
    // Under an inactive parent only this flag changes: MarkTree finds the object inactive as
    // before and no callback runs. The new value counts once the parent becomes active.
    activeSelfFlag = value;
    EngineAccess::RefreshTree(*this);
}

void GameObject::AttachComponent(Component* component, std::uint32_t callbackMask) {
    // Ownership is taken before any early return, so the component is freed with the object in
    // every case.
    ownedComponents.emplace_back(component);
    if (IsDestroyed() || beingDestroyed) {
        // Still reachable through its handle, but never part of the game.
        detail::MarkDestroyed(*component);
        return;
    }
    liveComponents.push_back(component);
    Engine::Impl& engine = RequireEngine("AddComponent");
    if (auto* b = component->AsBehaviour()) {
        b->callbackMask = callbackMask;
        // Joined even if the object is inactive. The walk lists change only at the next merge, so
        // a component added in an Update does not lengthen the walk that is running.
        engine.Join(*b);
    }
    // Inside a build Awake and OnEnable wait for the outermost EndBuild; otherwise they are due
    // right here, before AttachComponent returns.
    if (engine.buildDepth > 0) {
        component->awaitingAwake = true;
        engine.awaitingAwake.emplace_back(component);
        return;
    }
    EngineAccess::Refresh(*component);
}

Component* GameObject::FindComponent(Match match) const {
    for (Component* c : liveComponents) {
        if (match(c)) return c;
    }
    return nullptr;
}

void GameObject::CollectComponents(Match match, std::vector<Component*>& out) const {
    // Matches are appended in the order the components were added; what `out` already holds stays.
    for (Component* c : liveComponents) {
        if (match(c)) out.push_back(c);
    }
}

Component* GameObject::FindInChildren(Match match, bool includeInactive) const {
    // An inactive object rules out its whole subtree, since nothing below it can be active in the
    // hierarchy.
    if (!includeInactive && !activeInTree) return nullptr;
    if (Component* c = FindComponent(match)) return c;
    // Depth first: one child's entire subtree is searched before the next child.
    for (Transform* child : transformPtr->children()) {
        if (Component* c = child->gameObject()->FindInChildren(match, includeInactive)) return c;
    }
    return nullptr;
}

void GameObject::CollectInChildren(Match match, bool includeInactive,
                                   std::vector<Component*>& out) const {
    if (!includeInactive && !activeInTree) return;
    CollectComponents(match, out);
    for (Transform* child : transformPtr->children()) {
        child->gameObject()->CollectInChildren(match, includeInactive, out);
    }
}

Component* GameObject::FindInParent(Match match, bool includeInactive) const {
    for (const Transform* t = transformPtr; t; t = t->parent()) {
        const GameObject* go = t->gameObject();
        // Skips this object but keeps climbing, because an inactive object can still have active
        // ancestors.
        if (!includeInactive && !go->activeInTree) continue;
        if (Component* c = go->FindComponent(match)) return c;
    }
    return nullptr;
}

namespace {

// Calls `deliver` on each behaviour of `go` that overrides `callback`; the list is copied
// because a callback may add components. Contact messages go out every physics step, and an
// object seldom has more than a few listeners: those fit on the stack.
template <class F>
void SendToOverriders(GameObject& go, Callback callback, bool enabledOnly, F deliver) {
    if (!go.activeInHierarchy()) return;
    constexpr std::size_t kOnStack = 8;
    // Handles rather than raw pointers, so a listener destroyed by an earlier listener's callback
    // tests false below and is skipped.
    std::array<Ref<Behaviour>, kOnStack> first;
    std::vector<Ref<Behaviour>> rest;
    std::size_t count = 0;
    for (Component* c : go.components()) {
        auto* b = c->AsBehaviour();
        if (!b || !b->Overrides(callback) || (enabledOnly && !b->isActiveAndEnabled())) continue;
        // With ten listeners, eight go into `first` and two into `rest`; the two loops below then
        // deliver in the order the components were added.
        if (count < kOnStack) first[count] = Ref<Behaviour>(b);
        else rest.emplace_back(b);
        ++count;
    }
    for (std::size_t i = 0; i < std::min(count, kOnStack); ++i) {
        if (first[i]) deliver(*first[i]);
    }
    for (Ref<Behaviour>& b : rest) {
        if (b) deliver(*b);
    }
}

}  // namespace

void GameObject::SendTriggerMessage(ContactPhase phase, Collider& other) {
    // Indexed by the numeric value of the phase, so the order here must follow that of
    // ContactPhase.
    static constexpr Callback kCallbacks[] = {Callback::TriggerEnter, Callback::TriggerStay,
                                              Callback::TriggerExit};
    // Passing false for enabledOnly lets trigger messages reach disabled behaviours too, as long
    // as the object is active.
    SendToOverriders(*this, kCallbacks[static_cast<int>(phase)], false, [&](Behaviour& b) {
        if (phase == ContactPhase::Enter) b.OnTriggerEnter(other);
        if (phase == ContactPhase::Stay) b.OnTriggerStay(other);
        if (phase == ContactPhase::Exit) b.OnTriggerExit(other);
    });
}

void GameObject::SendCollisionMessage(ContactPhase phase, Collision& collision) {
    static constexpr Callback kCallbacks[] = {Callback::CollisionEnter, Callback::CollisionStay,
                                              Callback::CollisionExit};
    SendToOverriders(*this, kCallbacks[static_cast<int>(phase)], false, [&](Behaviour& b) {
        if (phase == ContactPhase::Enter) b.OnCollisionEnter(collision);
        if (phase == ContactPhase::Stay) b.OnCollisionStay(collision);
        if (phase == ContactPhase::Exit) b.OnCollisionExit(collision);
    });
}

void GameObject::SendAnimatorIK(int layerIndex) {
    // Unlike the contact messages, this goes only to behaviours that are active and enabled.
    SendToOverriders(*this, Callback::AnimatorIK, true,
                     [&](Behaviour& b) { b.OnAnimatorIK(layerIndex); });
}

// ---- free functions ----

void Destroy(Object* object, float delay) {
    if (!object || object->IsDestroyed()) return;
    Engine* engine = Engine::Current();
    if (!engine) return;
    if (auto* t = dynamic_cast<Transform*>(object)) {
        Log::Write("Destroy: the Transform of \"" + t->name() +
                   "\" cannot be destroyed; destroy its object instead");
        return;
    }
    Engine::Impl& impl = engine->impl();
    // The delay runs on scaled time: asked for at 2.0 with 0.5, the object goes at the end of the
    // first frame whose time reaches 2.5. A zero or negative delay means the next end of frame.
    // Until then the object stays in play.
    if (delay > 0.0f) {
        impl.delayedDestroys.emplace_back(Time::timeAsDouble() + delay, Ref<Object>(object));
    } else {
        impl.destroyQueue.emplace_back(object);
    }
}

void DontDestroyOnLoad(Object* object) {
    Engine* engine = Engine::Current();
    if (!engine || !object || object->IsDestroyed()) return;
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (auto* c = dynamic_cast<Component*>(object)) go = c->gameObject();
    if (!go) return;
    // The whole hierarchy moves, even when a child or one of its components was passed in, so the
    // object is not cut off from its parent.
    GameObject* root = go->transform()->root()->gameObject();
    if (root->scene() != &engine->PersistentScene()) {
        EngineAccess::MoveToScene(*root, engine->PersistentScene());
    }
}

namespace detail {

void CollectSceneComponents(const Scene& scene, ComponentMatch match, bool includeInactive,
                            std::vector<Component*>& out) {
    for (const Ref<GameObject>& go : scene.objects()) {
        if (!go || (!includeInactive && !go->activeInHierarchy())) continue;
        for (Component* c : go->components()) {
            if (!match(c)) continue;
            auto* b = c->AsBehaviour();
            // Only behaviours have an enabled switch here; other components count by the activity
            // of their object alone.
            if (includeInactive || !b || b->enabled()) out.push_back(c);
        }
    }
}

void FindComponents(ComponentMatch match, bool includeInactive, bool firstOnly,
                    std::vector<Component*>& out) {
    Engine* engine = Engine::Current();
    if (!engine) return;
    for (Scene* scene : engine->LoadedScenes()) {
        CollectSceneComponents(*scene, match, includeInactive, out);
        // Ends the search after the first scene with a match, though `out` may then hold several.
        // It tests the whole vector, so the caller must pass in an empty one.
        if (firstOnly && !out.empty()) return;
    }
}

// ---- activation and destruction ----

void EngineAccess::MarkTree(GameObject& go, std::vector<GameObject*>& changed) {
    const Transform* parent = go.transformPtr->parent();
    const bool parentActive = !parent || parent->gameObject()->activeInTree;
    const bool want = go.activeSelfFlag && parentActive && !go.beingDestroyed && !go.IsDestroyed();
    // Descendants depend on this object only through its flag, so if that stays the same, nothing
    // below can change and the walk stops here.
    if (want == go.activeInTree) return;
    go.activeInTree = want;
    changed.push_back(&go);
    for (Transform* child : go.transformPtr->children()) MarkTree(*child->gameObject(), changed);
}

namespace {

// A list reused from call to call, one per nesting level (an OnEnable may switch other objects
// on), so that a light flashing on and off every step allocates nothing.
struct ScratchList {
    ScratchList() : objects(Take()) {}
    ~ScratchList() { --depth; }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;

    std::vector<GameObject*>& objects;

private:
    static std::vector<GameObject*>& Take() {
        static std::deque<std::vector<GameObject*>> lists;  // growing keeps the others in place
        if (lists.size() <= depth) lists.emplace_back();
        // The outermost call uses list 0, and a SetActive inside one of its callbacks takes list
        // 1, so a nested call does not clear the list still being walked. The destructor gives the
        // level back, so these must be nested locals, on one thread.
        std::vector<GameObject*>& list = lists[depth++];
        list.clear();
        return list;
    }
    static inline std::size_t depth = 0;
};

}  // namespace

// The whole subtree changes state before any callback runs, so an Awake or OnEnable sees its
// children active (GetComponentInChildren finds them) as they will be.
void EngineAccess::RefreshTree(GameObject& go) {
    ScratchList list;
    std::vector<GameObject*>& changed = list.objects;
    MarkTree(go, changed);
    for (GameObject* object : changed) {
        // Indexed because an Awake or OnEnable may add components to this very list.
        for (std::size_t i = 0; i < object->liveComponents.size(); ++i) {
            Component* c = object->liveComponents[i];
            if (!object->activeInTree) {
                // An object going inactive ends its sequences before Refresh gets to OnDisable.
                // The flag is read afresh for each component, as a callback may have switched the
                // object again.
                if (auto* b = c->AsBehaviour()) EndSequences(*b);
            }
            Refresh(*c);
        }
    }
}

void EngineAccess::GatherForDestroy(GameObject& go, std::vector<GameObject*>& out) {
    // Guards against an object listed both as a root and under another root, and against a
    // repeated request from a callback during its own destruction.
    if (go.beingDestroyed || go.IsDestroyed()) return;
    go.beingDestroyed = true;
    // Parents are added before their children; DestroyObjects walks this order backwards to
    // unlink.
    out.push_back(&go);
    for (Transform* child : go.transformPtr->children()) GatherForDestroy(*child->gameObject(), out);
}

void EngineAccess::DisableForDestroy(GameObject& go) {
    // Set directly rather than through MarkTree, so that Refresh finds each component inactive and
    // takes it through its disabling.
    go.activeInTree = false;
    for (std::size_t i = 0; i < go.liveComponents.size(); ++i) {
        Component* c = go.liveComponents[i];
        if (auto* b = c->AsBehaviour()) EndSequences(*b);
        Refresh(*c);
    }
}

void EngineAccess::DeliverOnDestroy(GameObject& go) {
    for (std::size_t i = 0; i < go.liveComponents.size(); ++i) {
        Component* c = go.liveComponents[i];
        auto* b = c->AsBehaviour();
        // A behaviour that never had its Awake gets no OnDestroy, while OnComponentDestroy runs
        // for every live component.
        if (b && b->awoken) b->OnDestroy();
        c->OnComponentDestroy();
    }
}

void EngineAccess::FinishDestroy(GameObject& go) {
    for (Component* c : go.liveComponents) {
        // Ended a second time, since an OnDisable or OnDestroy may have started a new sequence
        // after DisableForDestroy.
        if (auto* b = c->AsBehaviour()) EndSequences(*b);
        detail::MarkDestroyed(*c);
    }
    go.liveComponents.clear();
    detail::MarkDestroyed(go);
}

void EngineAccess::DestroyObjects(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> all;
    for (GameObject* root : roots) GatherForDestroy(*root, all);
    if (all.empty()) return;
    // Handles to every object keep the raw pointers in `all` valid through the callbacks and past
    // the removal from the scene lists.
    std::vector<Ref<GameObject>> keep(all.begin(), all.end());
    // Everything is disabled before anything is destroyed, as a scene unload requires.
    for (GameObject* go : all) DisableForDestroy(*go);
    // Nothing is unlinked or marked yet, so an OnDestroy can still read its parents, children and
    // the other objects of the group.
    for (GameObject* go : all) DeliverOnDestroy(*go);
    std::vector<Scene*> scenes;
    for (GameObject* go : all) {
        if (std::find(scenes.begin(), scenes.end(), go->owningScene) == scenes.end()) {
            scenes.push_back(go->owningScene);
        }
    }
    // Children before parents, so each world pose is read through intact ancestors.
    for (auto it = all.rbegin(); it != all.rend(); ++it) (*it)->transformPtr->Unlink();
    for (GameObject* go : all) FinishDestroy(*go);
    for (Scene* scene : scenes) {
        // One pass per scene clears all its destroyed objects, instead of a search for each.
        std::erase_if(scene->allObjects, [](const Ref<GameObject>& g) { return g->IsDestroyed(); });
    }
    // Done last, because the scenes were gathered through this pointer. GameObject::Create
    // recognises a destroyed parent by the null.
    for (GameObject* go : all) go->owningScene = nullptr;
}

void EngineAccess::DestroyComponent(Component& c) {
    if (c.IsDestroyed() || c.beingDestroyed) return;
    GameObject& go = *c.owner;
    // Set before the callbacks, so that destroying the component again from its own OnDisable or
    // OnDestroy returns at once.
    c.beingDestroyed = true;
    auto* b = c.AsBehaviour();
    if (b) EndSequences(*b);
    Refresh(c);
    if (b && b->awoken) b->OnDestroy();
    c.OnComponentDestroy();
    detail::MarkDestroyed(c);
    // Only the live list lets go; `ownedComponents` keeps the memory until the object is freed, so
    // remaining handles do not point at freed storage.
    std::erase(go.liveComponents, &c);
}

void EngineAccess::VisitOwnHandles(Object& o, HandleVisitor& visitor) {
    auto* go = dynamic_cast<GameObject*>(&o);
    if (!go) return;
    // Walks the owned components, because FinishDestroy has emptied the live list of a destroyed
    // object.
    for (const std::unique_ptr<Component>& c : go->ownedComponents) {
        for (const HeldSlot& slot : c->ownHandles) slot.visit(slot.at, visitor);
    }
}

void EngineAccess::MoveToScene(GameObject& root, Scene& to) {
    std::vector<GameObject*> subtree{&root};
    // The vector doubles as the queue of a breadth-first walk; it is indexed because push_back may
    // reallocate it.
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        for (Transform* child : subtree[i]->transformPtr->children()) {
            subtree.push_back(child->gameObject());
        }
    }
    // One pass over each old scene's list, whatever the size of the subtree; the moved objects
    // keep their order.
    std::vector<Scene*> from;
    for (GameObject* go : subtree) {
        if (!go->owningScene || go->owningScene == &to) continue;
        if (std::find(from.begin(), from.end(), go->owningScene) == from.end()) from.push_back(go->owningScene);
        // The new scene is written first; the pass below then sorts each handle by this pointer
        // alone.
        go->owningScene = &to;
    }
    for (Scene* scene : from) {
        std::vector<Ref<GameObject>> stay;
        stay.reserve(scene->allObjects.size());
        for (Ref<GameObject>& go : scene->allObjects) {
            (go->owningScene == &to ? to.allObjects : stay).push_back(std::move(go));
        }
        scene->allObjects = std::move(stay);
    }
}

}  // namespace detail
namespace {
// One count for all objects. SetLayer raises it even when the layer stays the same, so an
// unchanged count means no SetLayer call in between, while a higher one need not mean a different
// layer.
std::uint64_t layerChanges = 0;
}

void GameObject::SetLayer(int layer) {
    layerIndex = layer;
    ++layerChanges;
}

std::uint64_t GameObject::LayerChanges() { return layerChanges; }

}  // namespace engine
