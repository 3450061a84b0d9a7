// The keyboard, controller, touch and combined vehicle input sources.
#include "platform/input/VehicleInput.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace engine {
namespace {

// Turns the current input state into readings of steering, throttle, brake and handbrake. Keyboard
// and controller readings are worked out afresh on each call, while the touch source carries its
// eased steering and the time of its last read from one call to the next. The combined source
// reads all three and folds them together through Strongest, keyboard first and touch last, which
// settles ties.
bool Held(Key a, Key b) { return Input::GetKey(a) || Input::GetKey(b); }

// Maps |v| in deadZone..1 onto 0..1 so that the stick is smooth just past the dead zone.
float ApplyDeadZone(float v, float deadZone) {
    float magnitude = std::fabs(v);
    if (magnitude <= deadZone) return 0.0f;
    // With a dead zone of 0.15, -0.575 gives 0.425 / 0.85 with the sign put back, so -0.5; full
    // deflection still gives 1.
    return std::copysign((magnitude - deadZone) / (1.0f - deadZone), v);
}

float Stronger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

}  // namespace

VehicleInput KeyboardVehicleInput::Read() {
    VehicleInput in;
    // Left and right add up, so holding both steers straight.
    if (Held(Key::LeftArrow, Key::A)) in.steer -= 1.0f;
    if (Held(Key::RightArrow, Key::D)) in.steer += 1.0f;
    in.throttle = Held(Key::UpArrow, Key::W) ? 1.0f : 0.0f;
    in.brake = Held(Key::DownArrow, Key::S) ? 1.0f : 0.0f;
    in.handbrake = Input::GetKey(Key::Space);
    in.digitalSteer = true;
    return in;
}

VehicleInput ControllerVehicleInput::Read() {
    VehicleInput in;
    in.steer = ApplyDeadZone(Input::GetControllerAxis(ControllerAxis::LeftX), kDeadZone);
    in.throttle = ApplyDeadZone(Input::GetControllerAxis(ControllerAxis::TriggerRight), kDeadZone);
    in.brake = ApplyDeadZone(Input::GetControllerAxis(ControllerAxis::TriggerLeft), kDeadZone);
    in.handbrake = Input::GetControllerButton(ControllerButton::A);
    return in;
}

VehicleInput TouchVehicleInput::Read() {
    double now = Time::timeAsDouble();
    // The first read only starts the clock. A long gap counts as 0.25 s at most, which limits one
    // read to 0.75 of steering at kSteerRate.
    float dt = lastRead < 0.0 ? 0.0f : static_cast<float>(std::clamp(now - lastRead, 0.0, 0.25));
    lastRead = now;

    float target = (steerRight ? 1.0f : 0.0f) - (steerLeft ? 1.0f : 0.0f);
    float rate = target == 0.0f ? kReturnRate : kSteerRate;
    steer = Mathf::MoveTowards(steer, target, rate * dt);

    VehicleInput in;
    in.steer = steer;
    in.throttle = throttle ? 1.0f : 0.0f;
    in.brake = brake ? 1.0f : 0.0f;
    in.digitalSteer = true;
    return in;
}

void TouchVehicleInput::ResetSteering() {
    steer = 0.0f;
    lastRead = -1.0;
}

VehicleInput Strongest(const VehicleInput& a, const VehicleInput& b) {
    VehicleInput out;
    out.steer = Stronger(a.steer, b.steer);
    out.throttle = Stronger(a.throttle, b.throttle);
    out.brake = Stronger(a.brake, b.brake);
    out.handbrake = a.handbrake || b.handbrake;
    // Uses the same comparison as Stronger, so the flag comes from the reading whose steering was
    // taken, ties included.
    out.digitalSteer = std::fabs(b.steer) > std::fabs(a.steer) ? b.digitalSteer : a.digitalSteer;
    return out;
}

VehicleInput CombinedVehicleInput::Read() {
    VehicleInput in = Strongest(keyboardInput.Read(), controllerInput.Read());
    // Touch is read even when another source wins, which keeps its easing and clock moving.
    return Strongest(in, touchInput.Read());
}

}  // namespace engine
