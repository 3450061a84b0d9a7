// MeshRenderer: draws its object's MeshFilter mesh with a material. The material is shared by
// handle; material() gives this renderer its own copy the first time it is asked for, so
// changing it leaves every other renderer of the shared material alone.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/LiveList.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"

namespace engine {

// Live() lists every active and enabled renderer, in scene order.
class MeshRenderer : public Listed<MeshRenderer> {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MaterialRef material) : shared(std::move(material)) {}

    const MaterialRef& sharedMaterial() const { return shared; }
    // Replaces the material; an instance made earlier by material() is no longer used.
    void SetSharedMaterial(MaterialRef material) { shared = std::move(material); }
    // This renderer's own material: on first use (or after SetSharedMaterial) a copy of the
    // shared material, which then becomes the shared material of this renderer. Without a
    // material a plain white one is made, so the result is never empty.
    MaterialRef material();
    // Sets this renderer's material as its own instance.
    void SetMaterial(MaterialRef material);

    bool castShadows = true;
    bool receiveShadows = true;

    // The filter on this renderer's object, or null: found once, looked for again only while
    // there is none.
    MeshFilter* filter() const;

private:
    MaterialRef shared;
    MaterialRef own;  // the copy material() made; in use while it is also `shared`
    mutable Ref<MeshFilter> filterFound;
};

}  // namespace engine
