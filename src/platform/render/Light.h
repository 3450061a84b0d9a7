// Light: a directional (sun) or point light. Data for the renderer.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"

namespace engine {

enum class LightType { Directional, Point };

class Light : public Behaviour {
public:
    Light() = default;
    explicit Light(LightType type_, Color color_ = Color::white(), float intensity_ = 1.0f)
        : type(type_), color(color_), intensity(intensity_) {}

    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;  // point lights only
    bool castShadows = false;
};

}  // namespace engine
