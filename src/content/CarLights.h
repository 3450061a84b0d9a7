// The car's lights at play: the rear lights brighten while the driver brakes.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/render/MeshRenderer.h"

namespace engine {
class VehicleController;
}

class CarLights : public engine::Behaviour {
public:
    // The rear lights, drawn with a material of this car's own.
    engine::Ref<engine::MeshRenderer> tailLights;

    void Start() override;
    // Lights the rear lights while the brake pedal or the handbrake is held.
    void LateUpdate() override;
    bool braking() const { return lit; }

private:
    engine::Ref<engine::VehicleController> vehicle;
    bool lit = false;
};
