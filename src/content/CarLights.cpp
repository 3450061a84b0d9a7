// Brake lights.
#include "content/CarLights.h"

#include "content/CarModel.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"

void CarLights::Start() { vehicle = GetComponent<engine::VehicleController>(); }

void CarLights::LateUpdate() {
    if (!vehicle || !tailLights) return;
    const engine::VehicleInput& in = vehicle->appliedInput();
    bool braking = in.brake > 0.05f || in.handbrake;
    // This has to come before the early return below: dust is emitted on every frame of hard
    // braking, while the glow is only set when the state changes.
    if (dust && in.brake > 0.5f && vehicle->CurrentSpeed() > 25) dust->Emit(2);
    if (braking == lit) return;
    lit = braking;
    // This writes into the material itself, so it must be the one BuildCarModel made for this car
    // alone.
    tailLights->sharedMaterial()->emission = TailLightGlow(lit);
}
