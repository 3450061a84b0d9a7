// The water's single-instance sweep and its texture scroll.
#include "scene/WaterFlow.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

// Start destroys the other waters it finds and takes the material whose texture offset Update then
// sets.
void WaterFlow::Start() {
    if (!condemned) {
        for (const engine::Ref<WaterFlow>& other : engine::FindObjectsOfType<WaterFlow>()) {
            if (other.Get() == this) continue;
            // Marked before the destroy, so a Start still to run there skips its sweep.
            other->condemned = true;
            engine::Destroy(other->gameObject());
        }
    }
    if (auto renderer = GetComponent<engine::MeshRenderer>()) mat = renderer->material();
}

void WaterFlow::Update() {
    if (!mat) return;
    const float t = engine::Time::time();
    // Computed from total time: 2 s at 0.5 gives 1.
    mat->mainTextureOffset = engine::Vector2(t * ySpeed, t * xSpeed);
}
