// Scenes: the objects of one loaded scene, with per-scene data that subsystems attach to it,
// and the SceneManager that loads scenes from the fixed build list.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"

namespace engine {

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return sceneName; }
    // Position in the build list; -1 for the start-up scene and the surviving one.
    int buildIndex() const { return index; }

    // Every object of the scene in creation order (destroyed ones leave at the end of their frame).
    const std::vector<Ref<GameObject>>& objects() const { return allObjects; }
    std::vector<Ref<GameObject>> GetRootGameObjects() const;
    int rootCount() const;

    // Every component of type T (objects active and components enabled, unless asked for
    // inactive ones), in creation order. A walk over the scene: for frequent queries a subsystem
    // keeps its own list (see ComponentList).
    template <class T>
    std::vector<T*> ComponentsOf(bool includeInactive = false) const;

    // Per-scene data of a subsystem (the physics world, a list of cameras), created on first use
    // and destroyed with the scene, after every object of the scene has been destroyed.
    template <class T>
    T& Extension();
    // The extension if it has been created, else null.
    template <class T>
    T* FindExtension() const;

private:
    friend struct detail::EngineAccess;
    struct ExtensionBase {
        virtual ~ExtensionBase() = default;
    };
    template <class T>
    struct ExtensionHolder : ExtensionBase {
        T value;
    };
    using ExtensionEntry = std::pair<std::type_index, std::unique_ptr<ExtensionBase>>;

    std::string sceneName;
    int index;
    std::vector<Ref<GameObject>> allObjects;
    std::vector<ExtensionEntry> extensions;
};

// A per-scene list of components that a subsystem maintains itself, typically adding in
// OnComponentEnable and removing in OnComponentDisable:
//   scene->Extension<ComponentList<Collider>>().Add(this);
template <class T>
class ComponentList {
public:
    void Add(T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    void Remove(T* item) { std::erase(list, item); }
    const std::vector<T*>& items() const { return list; }

private:
    std::vector<T*> list;
};

class SceneManager {
public:
    // The fixed build list: 0 "Loading", 1 "Menu", 2 "MainScene", 3 "MainCutSceneCapturee".
    static const std::vector<std::string>& BuildList();
    // Sets the content of a build-list scene (replacing any earlier builder). Builders outlive
    // engines. A name outside the build list is refused with a log line.
    static void RegisterScene(std::string_view name, std::function<void(Scene&)> build);
    // Requests a load that takes effect at the start of the next frame: the old scene's objects
    // get OnDisable, then OnDestroy; surviving objects stay; the builder fills the new scene and
    // its objects get Awake and OnEnable. An unknown name or index writes a log line only.
    static void LoadScene(std::string_view name);
    static void LoadScene(int buildIndex);
    // The active scene (an empty placeholder without an Engine).
    static Scene& GetActiveScene();

    // Objects that are costly to build and the same each time (a city) are kept across loads:
    // when the active scene unloads, a root marked with KeepOnUnload is made inactive and set
    // aside under `key` instead of being destroyed, in no loaded scene (no search, step or draw
    // sees it). A builder takes it back with TakeKept, which moves it into the active scene and
    // activates it; none if nothing is kept under `key`. Teardown destroys what is still kept.
    static void KeepOnUnload(GameObject& root, std::string key);
    static Ref<GameObject> TakeKept(std::string_view key);
    static int sceneCountInBuildSettings() { return static_cast<int>(BuildList().size()); }
};

// ---- template bodies ----

namespace detail {
void CollectSceneComponents(const Scene& scene, ComponentMatch match, bool includeInactive,
                            std::vector<Component*>& out);
}

template <class T>
std::vector<T*> Scene::ComponentsOf(bool includeInactive) const {
    std::vector<Component*> found;
    detail::CollectSceneComponents(
        *this, [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; },
        includeInactive, found);
    std::vector<T*> out;
    out.reserve(found.size());
    for (Component* c : found) out.push_back(dynamic_cast<T*>(c));
    return out;
}

template <class T>
T& Scene::Extension() {
    if (T* existing = FindExtension<T>()) return *existing;
    auto holder = std::make_unique<ExtensionHolder<T>>();
    T& value = holder->value;
    extensions.emplace_back(std::type_index(typeid(T)), std::move(holder));
    return value;
}

template <class T>
T* Scene::FindExtension() const {
    for (const ExtensionEntry& e : extensions) {
        if (e.first == std::type_index(typeid(T))) {
            return &static_cast<ExtensionHolder<T>*>(e.second.get())->value;
        }
    }
    return nullptr;
}

}  // namespace engine
