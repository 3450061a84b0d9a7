// The pursuit car's driving (steering at the taxi, sensor swerves, reverse), its downforce and
// flasher, and the ram count that wrecks the taxi at the third hit.
#include "gameplay/AIDriving.h"

#include <string>

#include "gameplay/GameManager.h"
#include "gameplay/PlayerController.h"
#include "platform/core/Core.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/WheelCollider.h"

using namespace engine;

namespace {
constexpr float kMaxSteer = 35.0f;
constexpr float kSideSensorLength = 10.0f;
constexpr float kFrontSensorLength = 5.0f;
constexpr float kReverseThrottle = -5.0f;
constexpr float kDownforcePerSpeed = -700.0f;
// The lights switch when more steps than this have passed since the last switch.
constexpr float kLightSteps = 10.0f;
constexpr int kWreckingRam = 3;

}  // namespace

AIDriving::AIDriving() = default;
AIDriving::~AIDriving() = default;

void AIDriving::Start() {
    if (rb) rb->SetCenterOfMass(centerOfMass);
    if (Ref<GameObject> found = GameObject::FindWithTag("Player")) {
        Player = found->transform();
        target = Player;
        taxi = found->GetComponent<PlayerController>();
    }
}

void AIDriving::Update() {
    if ((!taxi || !taxi->policeChase) && rb) rb->SetIsKinematic(true);
    throttlecontrol = Mathf::Abs(directional) < 10.0f ? 1.0f : 0.7f;
    SteerAtTarget();
    ReadSensors();
    DriveWheels();
}

void AIDriving::SteerAtTarget() {
    if (!targeter || !target) return;
    targeter->LookAt(*target);
    float heading = targeter->localRotation().yaw();
    if (heading > 180.0f) heading -= 360.0f;
    directional = Mathf::Clamp(heading, -kMaxSteer, kMaxSteer);
}

namespace {

// A sensor casts from where it is along its forward direction.
bool Sense(RaySensor& ray, const Ref<Transform>& sensor, float length, const Transform* self, RaycastHit& hit) {
    if (!sensor) return false;
    Vector3 origin;
    Quaternion turn;
    sensor->GetWorldPose(origin, turn);
    return ray.Cast(origin, turn * Vector3::forward(), hit, length, Physics::DefaultRaycastLayers, self);
}

}  // namespace

void AIDriving::ReadSensors() {
    RaycastHit hit;
    // The car's own colliders never count as an obstacle.
    const Transform* self = transform();
    if (Sense(rightRay, right, kSideSensorLength, self, hit)) {
        directional = -kMaxSteer / (hit.distance * 0.5f);
    }
    if (Sense(leftRay, left, kSideSensorLength, self, hit)) {
        directional = kMaxSteer / (hit.distance * 0.5f);
    }
    if (Sense(frontRay, front, kFrontSensorLength, self, hit)) {
        throttlecontrol = kReverseThrottle;
        directional = -directional;
    }
}

void AIDriving::DriveWheels() {
    drivingforce = throttlecontrol * throttle;
    if (wheelBR) wheelBR->SetMotorTorque(drivingforce);
    if (wheelBL) wheelBL->SetMotorTorque(drivingforce);
    wheelangle = directional;
    if (wheelFR) wheelFR->SetSteerAngle(wheelangle);
    if (wheelFL) wheelFL->SetSteerAngle(wheelangle);
    PlaceWheel(wheelFR.Get(), wheelFRg.Get());
    PlaceWheel(wheelFL.Get(), wheelFLg.Get());
    PlaceWheel(wheelBR.Get(), wheelBRg.Get());
    PlaceWheel(wheelBL.Get(), wheelBLg.Get());
}

void AIDriving::PlaceWheel(WheelCollider* wheel, GameObject* visual) {
    if (!wheel || !visual) return;
    wheel->GetWorldPose(wheelpos, wheelrot);
    visual->transform()->SetPosition(wheelpos);
    visual->transform()->SetRotation(wheelrot);
}

void AIDriving::FixedUpdate() {
    if (rb)
        rb->AddForce(transform()->up() * (kDownforcePerSpeed * rb->velocity().magnitude()),
                     ForceMode::Force);
    FlashLights();
}

void AIDriving::FlashLights() {
    lighttime += 1.0f;
    if (lighttime > kLightSteps) {
        lighttime = 0.0f;
        lightchange = !lightchange;
    }
    if (blue) blue->SetActive(lightchange);
    if (red) red->SetActive(!lightchange);
}

void AIDriving::OnCollisionEnter(Collision& collision) {
    Transform* root = collision.collider ? collision.collider->transform()->root() : nullptr;
    if (!root || !root->CompareTag("Player")) return;
    PlayerController* taxi = root->GetComponent<PlayerController>().Get();
    if (!taxi || taxi->hitCounter > kWreckingRam - 1) return;
    taxi->hitCounter += 1;
    Log::Write(std::to_string(taxi->hitCounter));
    if (taxi->hitCounter == 2 && taxi->smokeParticles) taxi->smokeParticles->SetActive(true);
    if (taxi->hitCounter == kWreckingRam) Wreck(*taxi);
}

void AIDriving::Wreck(PlayerController& taxi) {
    if (rb) rb->SetIsKinematic(true);
    taxi.TrophyLevelDeactive();
    if (GameManager::instace) GameManager::instace->QuestFail();
    Log::Write("Level Failed Car Destroyed");
}
