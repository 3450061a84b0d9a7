// Material factories and copies.
#include "platform/render/Material.h"

#include <utility>

namespace engine {

// Both gradient ends start as the one colour, so gradientBottom always holds a defined value even
// when no gradient is asked for.
Material::Material(std::string name_, Color color_)
    : name(std::move(name_)), color(color_), gradientBottom(color_) {}

MaterialRef Material::Create(std::string name, Color color, std::string mainTexture) {
    auto m = std::make_shared<Material>(std::move(name), color);
    m->mainTexture = std::move(mainTexture);
    return m;
}

MaterialRef Material::SkyGradient(std::string name, Color top, Color bottom) {
    auto m = std::make_shared<Material>(std::move(name), top);
    m->gradientBottom = bottom;
    m->isSkyGradient = true;
    return m;
}

// Copies every field and changes only the name, so later edits to the copy leave this material
// alone; instancing an instance adds the suffix again.
MaterialRef Material::Instance() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name = name + " (Instance)";
    return copy;
}

}  // namespace engine
