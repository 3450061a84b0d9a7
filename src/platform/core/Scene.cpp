// Scenes and the SceneManager's build list and builders.
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"

namespace engine {

// Keeps the objects of a scene, maps the fixed build list to builder functions and records
// requests to change scene. LoadScene by name resolves to an index and ends in the index overload,
// which leaves that index in the engine for a later frame to act on. KeepOnUnload and TakeKept
// work on two separate engine lists, the marks and the roots already set aside.
Scene::Scene(std::string name, int buildIndex) : sceneName(std::move(name)), index(buildIndex) {}

// Extensions go newest first, after the objects' handles (which they may hold as well).
Scene::~Scene() {
    allObjects.clear();
    while (!extensions.empty()) extensions.pop_back();
}

std::vector<Ref<GameObject>> Scene::GetRootGameObjects() const {
    std::vector<Ref<GameObject>> roots;
    for (const Ref<GameObject>& go : allObjects) {
        // Empty handles are skipped; a root is an object whose transform has no parent.
        if (go && !go->transform()->parent()) roots.push_back(go);
    }
    return roots;
}

int Scene::rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }

namespace {

// Sized once from the build list, so an index from IndexOf fits and the slots never move. Each
// slot starts as an empty function until RegisterScene fills it.
std::vector<std::function<void(Scene&)>>& Builders() {
    static std::vector<std::function<void(Scene&)>> builders(SceneManager::BuildList().size());
    return builders;
}

int IndexOf(std::string_view name) {
    const auto& list = SceneManager::BuildList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

const std::vector<std::string>& SceneManager::BuildList() {
    static const std::vector<std::string> list = {"Loading", "Menu", "MainScene",
                                                  "MainCutSceneCapturee"};
    return list;
}

void SceneManager::RegisterScene(std::string_view name, std::function<void(Scene&)> build) {
    const int index = IndexOf(name);
    if (index < 0) {
        Log::Write("RegisterScene: \"" + std::string(name) + "\" is not in the build list");
        return;
    }
    Builders()[static_cast<std::size_t>(index)] = std::move(build);
}

void SceneManager::LoadScene(std::string_view name) {
    const int index = IndexOf(name);
    if (index < 0) {
        Log::Write("LoadScene: no scene named \"" + std::string(name) + "\" in the build list");
        return;
    }
    LoadScene(index);
}

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Log::Write("LoadScene: no scene at build position " + std::to_string(buildIndex));
        return;
    }
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Write("LoadScene: no engine is running");
        return;
    }
    // Only the number is stored, so the last request wins: LoadScene(1) followed by LoadScene(2)
    // before the load is picked up leaves 2.
    engine->impl().pendingLoad = buildIndex;
}

Scene& SceneManager::GetActiveScene() {
    if (Engine* engine = Engine::Current()) return engine->ActiveScene();
    return *detail::EngineAccess::ActivePlaceholder();
}

void SceneManager::KeepOnUnload(GameObject& root, std::string key) {
    Engine* engine = Engine::Current();
    if (!engine || root.IsDestroyed()) return;
    auto& marks = engine->impl().keepOnUnload;
    // A key marks at most one root, so a new mark replaces the old one. This must run before the
    // key is moved from below.
    std::erase_if(marks, [&](const auto& entry) { return entry.first == key; });
    marks.emplace_back(std::move(key), Ref<GameObject>(&root));
}

Ref<GameObject> SceneManager::TakeKept(std::string_view key) {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    Engine::Impl& impl = engine->impl();
    auto it = std::find_if(impl.kept.begin(), impl.kept.end(), [&](const auto& e) { return e.first == key; });
    if (it == impl.kept.end()) return nullptr;
    // The handle is moved out before erase invalidates the iterator. The entry is used up even if
    // the handle turns out empty, so a second call finds nothing.
    Ref<GameObject> root = std::move(it->second);
    impl.kept.erase(it);
    if (!root) return nullptr;
    // The root joins the active scene first, so it is already there when it is activated.
    detail::EngineAccess::MoveToScene(*root, *impl.active);
    root->SetActive(true);
    return root;
}

namespace detail {

Scene* EngineAccess::ActivePlaceholder() {
    static Scene placeholder("", -1);
    return &placeholder;
}

// The builder of a build-list scene, or null.
const std::function<void(Scene&)>* SceneBuilder(int index) {
    const auto& builders = Builders();
    if (index < 0 || index >= static_cast<int>(builders.size())) return nullptr;
    const auto& b = builders[static_cast<std::size_t>(index)];
    // Null covers both an index out of range and a scene with no builder. The pointer refers to
    // the slot itself, so registering that scene again changes what it calls.
    return b ? &b : nullptr;
}

}  // namespace detail
}  // namespace engine
