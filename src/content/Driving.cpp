// The driving source and the touch controls.
#include "content/Driving.h"

#include "gameplay/GameManager.h"
#include "platform/core/Transform.h"
#include "platform/vehicle/VehicleController.h"

namespace driving {
namespace {
// Null means the player's own controls; Source() makes the substitution, so callers never get
// null.
engine::VehicleInputSource* chosen = nullptr;
}  // namespace

// Built on the first call and kept for the program's run, so Source() and DriverSeat reach the
// same object.
engine::CombinedVehicleInput& PlayerControls() {
    static engine::CombinedVehicleInput controls;
    return controls;
}

void UseSource(engine::VehicleInputSource* source) { chosen = source; }

engine::VehicleInputSource* Source() { return chosen ? chosen : &PlayerControls(); }

}  // namespace driving

// The source is read only here, so a later UseSource waits for the next DriverSeat to start.
void DriverSeat::Start() {
    const engine::Ref<GameManager>& manager = GameManager::instace;
    if (!manager || !manager->currentPlayer) return;
    if (auto vehicle = manager->currentPlayer->GetComponent<engine::VehicleController>())
        vehicle->SetInputSource(driving::Source());
    driving::PlayerControls().touch().ResetSteering();
}

// Rewritten every frame, so letting go clears a flag; an unset button counts as not held.
void DriverSeat::Update() {
    engine::TouchVehicleInput& touch = driving::PlayerControls().touch();
    touch.steerLeft = steerLeft && steerLeft->isHeld();
    touch.steerRight = steerRight && steerRight->isHeld();
    touch.throttle = throttle && throttle->isHeld();
    touch.brake = brake && brake->isHeld();
}
