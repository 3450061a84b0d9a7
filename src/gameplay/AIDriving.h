// A police pursuit car: steers at the taxi, swerves from what its three ray sensors see, backs
// off from what is right ahead, flashes its lights and counts its rams of the taxi.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"

namespace engine {
class Rigidbody;
class WheelCollider;
struct Collision;
}  // namespace engine
class PlayerController;

class AIDriving : public engine::Behaviour {
  public:
    AIDriving();
    ~AIDriving() override;

    engine::Ref<engine::WheelCollider> wheelFR;
    engine::Ref<engine::WheelCollider> wheelFL;
    engine::Ref<engine::WheelCollider> wheelBR;
    engine::Ref<engine::WheelCollider> wheelBL;
    engine::Ref<engine::GameObject> wheelFRg;
    engine::Ref<engine::GameObject> wheelFLg;
    engine::Ref<engine::GameObject> wheelBRg;
    engine::Ref<engine::GameObject> wheelBLg;
    float throttle = 0.0f;
    float drivingforce = 0.0f;
    float wheelangle = 0.0f;
    engine::Ref<engine::Rigidbody> rb;
    engine::Vector3 centerOfMass;
    engine::Vector3 wheelpos;
    engine::Quaternion wheelrot;
    engine::Ref<engine::Transform> target;
    // Turned to face the target every frame; its local heading gives the steering angle.
    engine::Ref<engine::Transform> targeter;
    float throttlecontrol = 0.0f;
    float directional = 0.0f;
    engine::Vector3 reflection;
    engine::Ref<engine::Transform> right;
    engine::Ref<engine::Transform> left;
    engine::Ref<engine::Transform> front;
    engine::Ref<engine::GameObject> red;
    engine::Ref<engine::GameObject> blue;
    bool lightchange = false;
    float lighttime = 0.0f;
    float range = 0.0f;

  private:
    engine::Ref<engine::Transform> Player;
    // The taxi's controller, found with the taxi (a lookup per car per frame shows in a chase).
    engine::Ref<PlayerController> taxi;

  public:
    // Sets the centre of mass and finds the taxi.
    void Start() override;
    // Steering and drive.
    void Update() override;
    // Downforce and the light flasher.
    void FixedUpdate() override;
    // Counts a ram of the taxi; the third wrecks it and fails the level.
    void OnCollisionEnter(engine::Collision& collision) override;

  private:
    void SteerAtTarget();
    void ReadSensors();
    void DriveWheels();
    void PlaceWheel(engine::WheelCollider* wheel, engine::GameObject* visual);
    void FlashLights();
    void Wreck(PlayerController& taxi);

    // The sensors' last casts, reused until something may have moved.
    engine::RaySensor rightRay, leftRay, frontRay;
};
