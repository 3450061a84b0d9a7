// The player's car: building its ray-cast wheels on the root's rigid body, and turning the
// driver's controls into drive, brakes and steering each fixed step.
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletAccess.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PrefsStore.h"
#include "platform/vehicle/RaycastWheels.h"

namespace engine {
namespace {

constexpr float kKmhPerMs = 3.6f;
constexpr float kDesignedSensitivity = 0.5f;

// NaN and infinities become 0, so they reach neither the clamps nor the physics. A clamp alone may
// pass NaN through, because every comparison with it is false.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// A source may hand back anything: keep each control in its range.
VehicleInput Sanitised(VehicleInput in) {
    in.steer = Mathf::Clamp(Finite(in.steer), -1.0f, 1.0f);
    in.throttle = Mathf::Clamp01(Finite(in.throttle));
    in.brake = Mathf::Clamp01(Finite(in.brake));
    return in;
}

// Read afresh at each call, so a changed setting acts on the next fixed step without a rebuild. A
// stored NaN or infinity falls back to the default instead of being clamped.
float StoredSensitivity() {
    float s = PlayerPrefs::GetFloat("sensitivity", kDesignedSensitivity);
    return std::isfinite(s) ? Mathf::Clamp01(s) : kDesignedSensitivity;
}

bool IsDriven(DriveWheels drive, int wheel) {
    const bool front = wheel < VehicleTuning::RearLeft;
    if (drive == DriveWheels::All) return true;
    // For a two-wheel drive, a wheel is driven when it lies on the driven axle. With rear drive
    // the right side is false, so RearLeft (front is false) matches and FrontLeft does not.
    return front == (drive == DriveWheels::Front);
}

int DrivenCount(DriveWheels drive) { return drive == DriveWheels::All ? 4 : 2; }

}  // namespace

VehicleController::VehicleController(const VehicleTuning& tuning) : carTuning(tuning) {
    // One bad field discards the whole tuning, not just that field. SetTuning differs: it refuses
    // the new values and leaves the old ones standing.
    if (const char* bad = InvalidTuningField(tuning)) {
        Log::Write(std::string("VehicleController: tuning field '") + bad +
                   "' is out of range; using defaults");
        carTuning = VehicleTuning{};
    }
}

// The wheels were detached in OnComponentDisable, while the scene still lived.
VehicleController::~VehicleController() = default;

bool VehicleController::SetTuning(const VehicleTuning& tuning) {
    if (const char* bad = InvalidTuningField(tuning)) {
        Log::Write(std::string("VehicleController on '") + name() + "': tuning field '" + bad +
                   "' is out of range; the car keeps its old tuning");
        return false;
    }
    carTuning = tuning;
    // The wheels copy radius, springs and positions when they are built, so new values need a
    // rebuild. It waits for the next FixedUpdate, where EnsureWheels sees this flag.
    rebuild = true;
    return true;
}

// Signed km/h, negative when rolling backwards. With wheels it uses the velocity of the last
// step's motion, since the body's own also holds the suspension's push against gravity; without
// them the body's velocity has to do.
float VehicleController::ForwardSpeed() const {
    if (wheels) return wheels->ForwardSpeed() * kKmhPerMs;
    Ref<Rigidbody> body = GetComponent<Rigidbody>();
    if (!body) return 0.0f;
    return Vector3::Dot(body->velocity(), transform()->forward()) * kKmhPerMs;
}

// Unsigned km/h in any direction, so sideways sliding and falling count too: 10 m/s reads 36.
// Anything under kRestSpeed reads as exactly 0, which keeps a standing car from showing jitter.
float VehicleController::CurrentSpeed() const {
    Vector3 velocity;
    if (wheels) {
        velocity = bullet::FromBt(wheels->MovedVelocity());
    } else if (Ref<Rigidbody> body = GetComponent<Rigidbody>()) {
        velocity = body->velocity();
    }
    const float kmh = Finite(velocity.magnitude()) * kKmhPerMs;
    return kmh < kRestSpeed ? 0.0f : kmh;
}

// Both scales are 1 at the default of 0.5, leaving the tuning as designed. A sensitivity of 0
// gives 0.5 and 0.75, and 1 gives 1.5 and 1.25.
VehicleController::SteeringScale VehicleController::SensitivityScales(float sensitivity) {
    const float s = std::isfinite(sensitivity) ? Mathf::Clamp01(sensitivity) : kDesignedSensitivity;
    return {0.5f + s, 0.75f + 0.5f * s};
}

float VehicleController::MaxSteerAngle() const {
    if (input && !input->ScalesWithSensitivity()) return carTuning.maxSteerAngle;
    return carTuning.maxSteerAngle * SensitivityScales(StoredSensitivity()).angle;
}

// Measured between the midpoints of the two axles, so the track width does not enter into it.
float VehicleController::WheelBase() const {
    const auto& p = carTuning.wheelPositions;
    Vector3 front = (p[VehicleTuning::FrontLeft] + p[VehicleTuning::FrontRight]) * 0.5f;
    Vector3 rear = (p[VehicleTuning::RearLeft] + p[VehicleTuning::RearRight]) * 0.5f;
    return (front - rear).magnitude();
}

// Each step makes sure of the wheels, reads the controls, then sets steering and pedal forces for
// the wheels to use when the physics step runs them. Without control the input is neutral: the
// steering returns to centre and the car brakes fully to a stop.
void VehicleController::FixedUpdate() {
    if (!EnsureWheels()) return;
    const VehicleInput in = control ? ReadInput() : VehicleInput{};
    applied = in;
    Steer(in, Time::fixedDeltaTime());
    if (control) {
        Drive(in, Time::fixedDeltaTime());
    } else {
        ApplyPedals(0.0f, 1.0f, false);
        wheels->SetHold(std::fabs(ForwardSpeed()) < kHoldSpeed);
    }
}

VehicleInput VehicleController::ReadInput() {
    return input ? Sanitised(input->Read()) : VehicleInput{};
}

// Falls smoothly from 1 at rest to 1/2 at kHalfLockSpeed and 1/3 at twice that, the same in
// reverse.
float VehicleController::DigitalLockShare(float kmh) {
    return 1.0f / (1.0f + std::fabs(kmh) / kHalfLockSpeed);
}

void VehicleController::Steer(const VehicleInput& in, float dt) {
    const bool scaled = !input || input->ScalesWithSensitivity();
    const float scale = scaled ? SensitivityScales(StoredSensitivity()).speed : 1.0f;
    float target = in.steer * MaxSteerAngle();
    float rate = carTuning.steeringSpeed * scale;
    if (in.digitalSteer) {
        const float lock = MaxSteerAngle() * DigitalLockShare(ForwardSpeed());
        target = in.steer * lock;
        // Returning means easing off or steering to the other side; a negative product shows that
        // target and present angle have opposite signs.
        const bool returning = std::fabs(target) < std::fabs(steerAngle) || target * steerAngle < 0.0f;
        // From the centre, full lock takes kDigitalRampTime at scale 1, and half that on the way
        // back. The tuning's own steering speed still caps the rate, even when doubled.
        rate = std::min(rate, lock / kDigitalRampTime * scale * (returning ? 2.0f : 1.0f));
    }
    steerAngle = Mathf::MoveTowards(steerAngle, target, rate * dt);
    const float radians = steerAngle * Mathf::Deg2Rad;
    wheels->SetSteering(VehicleTuning::FrontLeft, radians);
    wheels->SetSteering(VehicleTuning::FrontRight, radians);
}

// Full force up to kTorqueKnee, then falling as 1/speed, which is constant power: at twice the
// knee half the force is left. Reverse speeds are negative and so get full force.
float VehicleController::EngineForceAt(float kmh) const {
    return carTuning.engineForce * std::min(1.0f, kTorqueKnee / std::max(kmh, kTorqueKnee));
}

// Chooses between driving and braking from the pedals and the way the car rolls.
void VehicleController::Drive(const VehicleInput& in, float dt) {
    const float v = ForwardSpeed();
    // Cleared first, so that the driving and pedal-braking branches below need not release a hold
    // left from an earlier step.
    wheels->SetHold(false);
    if (in.handbrake) return HardBrake(v);
    const bool braking = in.brake > 0.0f && in.throttle <= 0.0f;
    // Time spent braking while nearly still. It grows only below kStandSpeed, keeps its value if
    // the car moves faster with the brake still down, and restarts from 0 once the brake is
    // released or the throttle is pressed.
    stoodOnBrake = braking && std::fabs(v) < kStandSpeed ? stoodOnBrake + dt : (braking ? stoodOnBrake : 0.0f);
    // A pedal against the direction of roll brakes. With both pedals down the brake wins while
    // rolling forward; near standstill the throttle wins instead.
    if (in.brake > 0.0f && v > kStandSpeed) return ApplyPedals(0.0f, in.brake, false);
    if (in.throttle > 0.0f && v < -kStandSpeed) return ApplyPedals(0.0f, in.throttle, false);
    if (in.throttle > 0.0f) {
        // Tapers over the last 5 km/h so that the top speed is held without surging.
        const float room = Mathf::Clamp01((carTuning.maxSpeed - v) / 5.0f);
        return ApplyPedals(in.throttle * EngineForceAt(v) * room, 0.0f, false);
    }
    // The brake pedal also serves as reverse, so the car first stands for kReverseDelay. A car
    // already rolling backwards faster than kStandSpeed skips the wait.
    if (braking && stoodOnBrake < kReverseDelay && v > -kStandSpeed) return HardBrake(v);
    if (in.brake > 0.0f) {
        // The speed is negative here, so the sum is the room left: with a limit of 30 and a speed
        // of -28, 2/5 gives 0.4 of the force.
        const float room = Mathf::Clamp01((carTuning.maxReverseSpeed + v) / 5.0f);
        const float force = carTuning.engineForce * carTuning.reverseShare;
        return ApplyPedals(-in.brake * force * room, 0.0f, false);
    }
    const bool standing = std::fabs(v) < kHoldSpeed;
    // Coasting: a deceleration times the mass gives newtons, with the drag part growing with speed
    // in m/s. ApplyPedals wants a share of the brake force, so 1000 N against brakes of 10000 N
    // becomes 0.1, capped at 1.
    const float slowing = carTuning.mass * (kEngineBraking + kDragPerSpeed * std::fabs(v) / kKmhPerMs);
    const float share = carTuning.brakeForce > 0.0f ? slowing / carTuning.brakeForce : 0.0f;
    ApplyPedals(0.0f, standing ? 1.0f : std::min(share, 1.0f), false);
    wheels->SetHold(standing);
}

// Every wheel at full brake; a car at a walking pace or less is also held by its locked rear
// wheels and the hold, so it stays where it stopped.
void VehicleController::HardBrake(float v) {
    const bool standing = std::fabs(v) < kHoldSpeed;
    ApplyPedals(0.0f, 1.0f, standing);
    wheels->SetHold(standing);
}

// `driveForce` newtons shared by the driven wheels, `brakeShare` of the brake force shared by
// all four; `lockRear` takes the rear wheels off the drive and locks them (the parking hold).
void VehicleController::ApplyPedals(float driveForce, float brakeShare, bool lockRear) {
    // The total is split, so the tuning means the same force for any layout: 4000 N is 1000 N a
    // wheel on four driven wheels and 2000 N on two.
    const float perDriven = driveForce / static_cast<float>(DrivenCount(carTuning.drive));
    const float perBrake = brakeShare * carTuning.brakeForce / 4.0f;
    for (int i = 0; i < VehicleTuning::WheelCount; ++i) {
        const bool locked = lockRear && i >= VehicleTuning::RearLeft;
        // A locked wheel must have no drive, because a wheel with a drive force ignores its brake.
        // Both forces are written for all four wheels on each call, so none lingers from an
        // earlier branch.
        const float drive = IsDriven(carTuning.drive, i) && !locked ? perDriven : 0.0f;
        wheels->SetDriveForce(i, drive);
        wheels->SetBrakeForce(i, perBrake + (locked ? carTuning.handbrakeForce / 2.0f : 0.0f));
    }
}

// The wheels stand on the Bullet body of the root's Rigidbody; a new body, scene or tuning
// rebuilds them.
bool VehicleController::EnsureWheels() {
    // The remembered body is preferred; the component is looked up only after DropWheels has
    // cleared it or before the first build.
    Ref<Rigidbody> body = chassis ? chassis : GetComponent<Rigidbody>();
    if (!body) {
        DropWheels();
        // Logged once per loss of the body, not on every fixed step.
        if (!toldNoBody) Log::Write("VehicleController on '" + name() + "': no Rigidbody to drive");
        toldNoBody = true;
        return false;
    }
    toldNoBody = false;
    btRigidBody* bulletBody = bullet::Body(*body);
    Scene* scene = gameObject()->scene();
    const bool same = wheels && &wheels->chassis() == bulletBody && wheelsScene == scene;
    if (same && !rebuild) return true;
    // Also runs when there is no Bullet body or scene to build on. The rebuild flag then stays
    // set, and the next fixed step tries again.
    DropWheels();
    if (!bulletBody || !scene) return false;
    chassis = body;
    wheelsScene = scene;
    BuildWheels();
    return true;
}

void VehicleController::BuildWheels() {
    chassis->SetMass(carTuning.mass);
    wheels = std::make_unique<detail::RaycastWheels>(*wheelsScene, *bullet::Body(*chassis));
    const Vector3 centre = chassis->centerOfMass();
    for (int i = 0; i < VehicleTuning::WheelCount; ++i) {
        detail::WheelSpec spec;
        spec.connection =
            bullet::ToBt(carTuning.wheelPositions[static_cast<std::size_t>(i)] - centre);
        spec.radius = carTuning.wheelRadius;
        spec.restLength = carTuning.suspensionRestLength;
        spec.travel = carTuning.suspensionTravel;
        spec.stiffness = carTuning.suspensionStiffness;
        spec.damping = carTuning.suspensionDamping;
        spec.frictionSlip = carTuning.frictionSlip;
        spec.rollInfluence = carTuning.rollInfluence;
        spec.front = i < VehicleTuning::RearLeft;
        // Added in index order, so the index AddWheel gives equals the tuning's wheel number,
        // which the steering, pedals and poses rely on.
        wheels->AddWheel(spec);
    }
    wheels->SetDownforce(carTuning.downforce);
    steerAngle = 0.0f;
    rebuild = false;
}

void VehicleController::DropWheels() {
    // Detach must precede the reset: the destructor does not leave the world, which would keep a
    // pointer to a destroyed action.
    if (wheels) wheels->Detach();
    wheels.reset();
    chassis = nullptr;
    wheelsScene = nullptr;
}

void VehicleController::OnComponentDisable() {
    DropWheels();
    applied = VehicleInput{};
}

// With no wheels or a bad index the pose is the car's own, so callers always get a valid result.
void VehicleController::GetWheelPose(int wheel, Vector3& position, Quaternion& rotation) const {
    if (!wheels || wheel < 0 || wheel >= wheels->wheelCount()) {
        position = transform()->position();
        rotation = transform()->rotation();
        return;
    }
    const btTransform& pose = wheels->wheel(wheel).m_worldTransform;
    position = bullet::FromBt(pose.getOrigin());
    rotation = bullet::FromBt(pose.getRotation());
}

bool VehicleController::IsGrounded(int wheel) const {
    if (!wheels || wheel < 0 || wheel >= wheels->wheelCount()) return false;
    return wheels->IsGrounded(wheel);
}

void VehicleController::SetWheelVisual(int wheel, Transform* visual) {
    if (wheel < 0 || wheel >= VehicleTuning::WheelCount) {
        Log::Write("VehicleController: no wheel " + std::to_string(wheel) + " for a visual");
        return;
    }
    visuals[static_cast<std::size_t>(wheel)] = visual;
}

// Runs after the frame's updates and copies the poses to the visuals. Empty slots are skipped, so
// a car may have visuals for only some wheels.
void VehicleController::LateUpdate() {
    for (int i = 0; i < VehicleTuning::WheelCount; ++i) {
        const Ref<Transform>& visual = visuals[static_cast<std::size_t>(i)];
        if (!visual) continue;
        Vector3 position;
        Quaternion rotation;
        GetWheelPose(i, position, rotation);
        visual->SetPositionAndRotation(position, rotation);
    }
}

}  // namespace engine
