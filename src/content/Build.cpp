// Content building helpers.
#include "content/Build.h"

#include "platform/physics/Collider.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <map>
#include <tuple>

namespace content {

using engine::GameObject;
using engine::Ref;

// The map lives for the whole run, so later callers get the very material that the first one made.
// Changing a returned material therefore changes each object drawn with it; a part that must
// change alone needs a material from Material::Create, as the rear lights in CarModel.cpp have.
engine::MaterialRef SharedMaterial(const std::string& name, engine::Color color,
                                   const std::string& texture) {
    // Objects drawn alike share one material, so the renderer can batch them. Alike is the
    // name, the colour and the texture: five cars' bodies are all named "Body".
    using Key = std::tuple<std::string, float, float, float, float, std::string>;
    static std::map<Key, engine::MaterialRef> made;
    // Looking up a new key inserts an empty reference, so the null test below means first use.
    // `material` refers to the map's own entry; a copy here would leave the cache empty.
    engine::MaterialRef& material = made[Key(name, color.r, color.g, color.b, color.a, texture)];
    if (!material) material = engine::Material::Create(name, color, texture);
    return material;
}

Ref<GameObject> Child(const std::string& name, engine::Transform* parent, engine::Vector3 local,
                      float heading) {
    Ref<GameObject> child = GameObject::Create(name, parent);
    child->transform()->SetLocalPosition(local);
    // A heading of 0 skips the call and leaves the rotation that the new object was created with.
    if (heading != 0) child->transform()->SetLocalRotation(Heading(heading));
    return child;
}

Ref<GameObject> DrawnBox(const std::string& name, engine::Transform* parent, engine::Vector3 local,
                         engine::Vector3 size, engine::Color color, bool solid) {
    Ref<GameObject> box = Child(name, parent, local);
    box->AddComponent<engine::MeshFilter>(engine::Mesh::Box(size));
    box->AddComponent<engine::MeshRenderer>(SharedMaterial(name, color));
    // Without `solid` the box is only drawn and gets no collider here.
    if (solid) box->AddComponent<engine::BoxCollider>()->SetSize(size);
    return box;
}

Ref<GameObject> DrawnCylinder(const std::string& name, engine::Transform* parent,
                              engine::Vector3 local, float radius, float height,
                              engine::Color color) {
    Ref<GameObject> cylinder = Child(name, parent, local);
    cylinder->AddComponent<engine::MeshFilter>(engine::Mesh::Cylinder(radius, height));
    cylinder->AddComponent<engine::MeshRenderer>(SharedMaterial(name, color));
    return cylinder;
}

// Unlike DrawnBox this makes no child and draws nothing; the collider goes on the object passed
// in.
void TriggerBox(GameObject& object, engine::Vector3 centre, engine::Vector3 size) {
    Ref<engine::BoxCollider> box = object.AddComponent<engine::BoxCollider>();
    box->SetCenter(centre);
    box->SetSize(size);
    box->SetIsTrigger(true);
}

engine::Quaternion Heading(float heading) { return engine::Quaternion::Euler(0, heading, 0); }

}  // namespace content
