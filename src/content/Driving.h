// Who drives the player's car: the player's own controls (keyboard, game controller and the
// on-screen touch controls together) unless the program hands the wheel to another source, such
// as the autopilot of a headless run. DriverSeat, in the gameplay scene, connects the source to
// the car that the level flow created.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/input/VehicleInput.h"
#include "platform/ui/Selectable.h"

namespace driving {

// The player's controls, shared by every gameplay scene of the program.
engine::CombinedVehicleInput& PlayerControls();
// The source that drives the car from the next gameplay scene on; null restores the player's.
void UseSource(engine::VehicleInputSource* source);
engine::VehicleInputSource* Source();

}  // namespace driving

// An on-screen control that counts as pressed while a pointer holds it.
class HoldButton final : public engine::Selectable {};

// Puts the driving source into the car's vehicle controller on the first frame, and each frame
// passes the touch controls' state to the player's controls.
class DriverSeat : public engine::Behaviour {
public:
    engine::Ref<HoldButton> steerLeft;
    engine::Ref<HoldButton> steerRight;
    engine::Ref<HoldButton> throttle;
    engine::Ref<HoldButton> brake;

    void Start() override;
    void Update() override;
};
