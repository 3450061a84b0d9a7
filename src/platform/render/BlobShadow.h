// BlobShadow: a soft dark patch on the ground under a car or a person, drawn where the quality
// has no shadow map. Data for the renderer.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/LiveList.h"
#include "platform/core/Vector.h"

namespace engine {

class BlobShadow : public Behaviour {
public:
    BlobShadow() = default;
    BlobShadow(Vector3 ground_, Vector2 size_) : ground(ground_), size(size_) {}

    Vector3 ground;                   // the point on the ground below the object, in its space
    Vector2 size = Vector2(1.0f, 1.0f);  // across and along the object's heading, metres
    float darkness = 0.55f;

    // Every active and enabled blob, in scene order.
    static const LiveList<BlobShadow>& Live() { return LiveSet(); }

protected:
    void OnComponentEnable() override { LiveSet().Add(this); }
    void OnComponentDisable() override { LiveSet().Remove(this); }

private:
    static LiveList<BlobShadow>& LiveSet() {
        static LiveList<BlobShadow> list;
        return list;
    }
};

}  // namespace engine
