// Renderer material instancing.
#include "platform/render/MeshRenderer.h"

namespace engine {

MaterialRef MeshRenderer::material() {
    // Differing handles mean the shared material was replaced since the last copy, so a new copy
    // is made.
    if (!own || own != shared) {
        own = shared ? shared->Instance() : Material::Create("Default-Material")->Instance();
        shared = own;
    }
    return own;
}

void MeshRenderer::SetMaterial(MaterialRef m) {
    shared = std::move(m);
    // Setting both handles makes material() return `m` itself, not a copy.
    own = shared;
}

MeshFilter* MeshRenderer::filter() const {
    if (!filterFound) filterFound = GetComponent<MeshFilter>();
    return filterFound.Get();
}

}  // namespace engine
