// BlobShadow: a soft dark patch on the ground under a car or a person, drawn where the quality
// has no shadow map. Data for the renderer.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/LiveList.h"
#include "platform/core/Vector.h"

namespace engine {

// Live() lists every active and enabled blob, in scene order.
class BlobShadow : public Listed<BlobShadow> {
public:
    BlobShadow() = default;
    BlobShadow(Vector3 ground_, Vector2 size_) : ground(ground_), size(size_) {}

    Vector3 ground;                   // the point on the ground below the object, in its space
    Vector2 size = Vector2(1.0f, 1.0f);  // across and along the object's heading, metres
    float darkness = 0.55f;
};

}  // namespace engine
