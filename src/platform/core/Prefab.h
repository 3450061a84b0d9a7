// Object templates: a named builder that fills in a new root object and its children, the
// resources folder that finds templates by path, and Instantiate.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/GameObject.h"

namespace engine {

class Prefab {
public:
    using Builder = std::function<void(GameObject& root)>;

    // The empty template (what Resources::Load returns for an unknown path).
    Prefab() = default;
    Prefab(std::string name, Builder build);

    const std::string& name() const { return templateName; }
    bool IsEmpty() const { return !builder; }
    explicit operator bool() const { return !IsEmpty(); }

private:
    friend Ref<GameObject> InstantiateTemplate(const Prefab&, Transform*, const Vector3*,
                                               const Quaternion*);
    std::string templateName;
    std::shared_ptr<const Builder> builder;
};

class Resources {
public:
    // Registers (or replaces) the template at `path`, e.g. "Levels/Level7". Outlives engines.
    static void Register(std::string path, Prefab prefab);
    // The template at `path`, or the empty one.
    static Prefab Load(std::string_view path);
};

// Creates the root (named after the template) under `parent` at the world pose given, runs the
// builder, and only then delivers Awake and OnEnable to the new objects, so a template's
// behaviours see their children in Awake. An empty template writes a log line and gives none.
Ref<GameObject> Instantiate(const Prefab& prefab, const Vector3& position,
                            const Quaternion& rotation, Transform* parent = nullptr);
// As above, keeping the pose the builder gave the root, relative to `parent`.
Ref<GameObject> Instantiate(const Prefab& prefab, Transform* parent = nullptr);

Ref<GameObject> InstantiateTemplate(const Prefab& prefab, Transform* parent,
                                    const Vector3* position, const Quaternion* rotation);

}  // namespace engine
