// Camera: where the scene is seen from. Children of a camera (the guidance arrow) move with it
// like any child object. Camera::main() is the first live camera tagged "MainCamera".
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Behaviour {
public:
    // The first active-and-enabled camera tagged "MainCamera", in the order cameras went
    // live; none if there is no such camera.
    static Ref<Camera> main();
    // Every live camera, lowest depth first (drawing order), ties in the order they went live.
    static std::vector<Ref<Camera>> allCameras();
    // Whether `t` is a live camera's object or lies under one (what the camera carries).
    static bool Carries(const Transform& t);

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    // GL-style projection for a viewport of width / height `aspect`.
    Matrix4x4 projectionMatrix(float aspect) const;
    // World to view space (GL convention: the camera looks down -z).
    Matrix4x4 worldToCameraMatrix() const;

protected:
    void OnComponentEnable() override;
    void OnComponentDisable() override;
};

}  // namespace engine
