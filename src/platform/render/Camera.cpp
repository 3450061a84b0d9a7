// The list of live cameras and the camera matrices.
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace engine {
namespace {

// Cameras add themselves when they go live and leave when they stop, so the list never holds
// a camera that is disabled, inactive or destroyed.
std::vector<Camera*>& LiveCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

void Camera::OnComponentEnable() {
    auto& cameras = LiveCameras();
    if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) cameras.push_back(this);
}

void Camera::OnComponentDisable() { std::erase(LiveCameras(), this); }

bool Camera::Carries(const Transform& t) {
    for (const Camera* c : LiveCameras()) {
        if (t.IsChildOf(*c->transform())) return true;
    }
    return false;
}

Ref<Camera> Camera::main() {
    for (Camera* c : LiveCameras()) {
        if (c->CompareTag("MainCamera")) return Ref<Camera>(c);
    }
    return {};
}

std::vector<Ref<Camera>> Camera::allCameras() {
    std::vector<Camera*> sorted = LiveCameras();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return {sorted.begin(), sorted.end()};
}

Matrix4x4 Camera::projectionMatrix(float aspect) const {
    return Matrix4x4::Perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // The pose without scale, inverted; our space looks down +z and GL view space down -z,
    // so z is flipped last.
    const Transform* t = transform();
    Matrix4x4 pose = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one());
    return Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * pose.inverse();
}

}  // namespace engine
