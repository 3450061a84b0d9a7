// The car's lights and road effects at play: the rear lights brighten while the driver brakes,
// and hard braking at speed throws up dust behind the wheels.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace engine {
class VehicleController;
}

class CarLights : public engine::Behaviour {
public:
    // The rear lights, drawn with a material of this car's own.
    engine::Ref<engine::MeshRenderer> tailLights;
    engine::Ref<engine::ParticleSystem> dust;  // emitted while braking hard

    void Start() override;
    // Lights the rear lights while the brake pedal or the handbrake is held; dust while the
    // brake is pressed hard above 25 km/h.
    void LateUpdate() override;
    bool braking() const { return lit; }

private:
    engine::Ref<engine::VehicleController> vehicle;
    bool lit = false;
};
