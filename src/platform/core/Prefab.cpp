// Object templates, the resources folder and Instantiate.
#include "platform/core/Prefab.h"

#include <map>

#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"

namespace engine {

// Turns named builder functions into live objects. Register files a template in a process-wide map
// under its path, Load hands back a copy, and both Instantiate overloads go through
// InstantiateTemplate, which creates the root, runs the builder on it and then applies a pose if
// one was passed. A null build function leaves the shared builder pointer null, which is what
// marks a template as empty.
Prefab::Prefab(std::string name, Builder build)
    : templateName(std::move(name)),
      builder(build ? std::make_shared<const Builder>(std::move(build)) : nullptr) {}

namespace {
// The transparent comparator lets Load search with a string_view without building a std::string.
std::map<std::string, Prefab, std::less<>>& Folder() {
    static std::map<std::string, Prefab, std::less<>> folder;
    return folder;
}
}  // namespace

void Resources::Register(std::string path, Prefab prefab) {
    Folder().insert_or_assign(std::move(path), std::move(prefab));
}

Prefab Resources::Load(std::string_view path) {
    auto it = Folder().find(path);
    return it == Folder().end() ? Prefab() : it->second;
}

Ref<GameObject> InstantiateTemplate(const Prefab& prefab, Transform* parent,
                                    const Vector3* position, const Quaternion* rotation) {
    if (prefab.IsEmpty()) {
        Log::Write("Instantiate: the template \"" + prefab.name() + "\" is empty");
        return {};
    }
    Engine::Impl& engine = RequireEngine("Instantiate");
    std::shared_ptr<const Prefab::Builder> build = prefab.builder;  // the builder may re-register
    engine.BeginBuild();
    Ref<GameObject> root = GameObject::Create(prefab.name(), parent);
    (*build)(*root);
    // Set after the builder so it overrides the builder's own root pose, and before EndBuild so
    // Awake sees it.
    if (position) root->transform()->SetPosition(*position);
    if (rotation) root->transform()->SetRotation(*rotation);
    engine.EndBuild();
    return root;
}

Ref<GameObject> Instantiate(const Prefab& prefab, const Vector3& position,
                            const Quaternion& rotation, Transform* parent) {
    return InstantiateTemplate(prefab, parent, &position, &rotation);
}

Ref<GameObject> Instantiate(const Prefab& prefab, Transform* parent) {
    return InstantiateTemplate(prefab, parent, nullptr, nullptr);
}

}  // namespace engine
