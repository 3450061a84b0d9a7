// Light: a directional (sun), point or spot light. Data for the renderer, which lights each
// surface by the sun and by the point and spot lights nearest the camera.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/core/LiveList.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

// Live() lists every active and enabled light, in scene order.
class Light : public Listed<Light> {
public:
    Light() = default;
    explicit Light(LightType type_, Color color_ = Color::white(), float intensity_ = 1.0f)
        : type(type_), color(color_), intensity(intensity_) {}

    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;      // point and spot lights
    float spotAngle = 40.0f;  // spot lights: the whole cone's opening, degrees; it shines along forward
    bool castShadows = false;
    // Lamps, headlights: lit only after dark, by how dark the scene's ambient light is.
    bool onlyAtNight = false;
};

}  // namespace engine
