// Wheel colliders on a car driven by code: resting on the ground, motor and brake torques,
// the steering angle, world poses, and wheels joining and leaving their body.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "VehicleFixture.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle/WheelCollider.h"

namespace engine {
namespace {

// Front left, front right, rear left, rear right, as in VehicleTuning.
const std::array<Vector3, 4> kMounts = {Vector3(-0.8f, 0.0f, 1.3f), Vector3(0.8f, 0.0f, 1.3f),
                                        Vector3(-0.8f, 0.0f, -1.3f), Vector3(0.8f, 0.0f, -1.3f)};
constexpr float kRadius = 0.35f;
constexpr float kSuspension = 0.3f;

class WheelColliderTest : public VehicleFixture {
  protected:
    // A coded car: body and four wheel colliders on children, settled on flat ground.
    void BuildCar(bool settle = true) {
        MakeGround();
        car = MakeBody({0.0f, 0.6f, 0.0f}, "Pursuit");
        car->GetComponent<Rigidbody>()->SetMass(1200.0f);
        for (std::size_t i = 0; i < kMounts.size(); ++i) {
            auto child = MakeObject("Wheel" + std::to_string(i), car->transform());
            child->transform()->SetLocalPosition(kMounts[i]);
            wheels[i] = child->AddComponent<WheelCollider>();
            wheels[i]->SetRadius(kRadius);
            wheels[i]->SetSuspensionDistance(kSuspension);
        }
        if (settle) StepSeconds(2.0f);
    }
    void Motor(float torque) {
        wheels[2]->SetMotorTorque(torque);
        wheels[3]->SetMotorTorque(torque);
    }
    Vector3 Position() const { return car->transform()->position(); }
    // Metres moved over the next second.
    float MovedOverASecond() {
        const Vector3 from = Position();
        StepSeconds(1.0f);
        return Vector3::Distance(from, Position());
    }

    Ref<GameObject> car;
    std::array<Ref<WheelCollider>, 4> wheels;
};

TEST_F(WheelColliderTest, BeforeAnyStepThePoseHangsAtRestBelowTheMount) {
    BuildCar(false);
    wheels[0]->SetSteerAngle(30.0f);
    Vector3 position;
    Quaternion rotation;
    wheels[0]->GetWorldPose(position, rotation);
    const Vector3 mount = car->transform()->TransformPoint(kMounts[0]);
    EXPECT_EQ(position, mount - Vector3(0.0f, kSuspension, 0.0f));
    EXPECT_NEAR(Quaternion::Angle(rotation, Quaternion::Euler(0.0f, 30.0f, 0.0f)), 0.0f, 0.1f);
    EXPECT_FALSE(wheels[0]->isGrounded());
}

TEST_F(WheelColliderTest, ACarStandsOnItsWheelsAndStaysPut) {
    BuildCar();
    EXPECT_LT(MovedOverASecond(), 0.005f);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(wheels[i]->isGrounded());
        Vector3 position;
        Quaternion rotation;
        wheels[i]->GetWorldPose(position, rotation);
        EXPECT_NEAR(position.y, kRadius, 0.02f);
        EXPECT_NEAR(wheels[i]->rpm(), 0.0f, 1.0f);
    }
}

TEST_F(WheelColliderTest, MotorTorqueDrivesItEitherWayAndBrakeTorqueStopsIt) {
    for (float torque : {1200.0f, -1200.0f}) {
        SCOPED_TRACE(torque);
        BuildCar();
        const Vector3 start = Position();
        Motor(torque);
        StepSeconds(2.0f);
        const float moved = (Position() - start).z;
        EXPECT_GT(moved * torque, 2.0f);
        EXPECT_GT(wheels[2]->rpm() * torque, 10.0f) << "the rpm follows the way it rolls";
        EXPECT_LT(std::fabs((Position() - start).x), 0.5f);

        Motor(0.0f);
        for (auto& w : wheels) w->SetBrakeTorque(3000.0f);
        StepSeconds(3.0f);
        EXPECT_LT(MovedOverASecond(), 0.005f);
        Destroy(car);
        Destroy(GameObject::Find("Ground"));
        Step();
    }
}

TEST_F(WheelColliderTest, APositiveSteerAngleTurnsRight) {
    BuildCar();
    const Vector3 heading = car->transform()->forward();
    wheels[0]->SetSteerAngle(25.0f);
    wheels[1]->SetSteerAngle(25.0f);
    Motor(1000.0f);
    StepSeconds(3.0f);
    EXPECT_GT(Vector3::SignedAngle(heading, car->transform()->forward(), Vector3::up()), 15.0f);
    Vector3 position;
    Quaternion rotation;
    wheels[0]->GetWorldPose(position, rotation);
    // The axle, which the wheel's spin leaves alone, is turned by the steering angle.
    const Vector3 axle = rotation * Vector3::right();
    EXPECT_NEAR(Vector3::SignedAngle(car->transform()->right(), axle, car->transform()->up()),
                25.0f, 1.0f);
}

// A wheel is drawn where the last step put it: moving the car (and a query that brings the
// move into the physics world) before the pose is first read does not carry the wheel along.
TEST_F(WheelColliderTest, AWheelIsDrawnWhereTheLastStepLeftItUntilTheNextStep) {
    BuildCar();
    const Vector3 mount = car->transform()->TransformPoint(kMounts[0]);
    car->transform()->SetPosition(Position() + Vector3(100.0f, 0.0f, 0.0f));
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(Position() + Vector3(0.0f, 5.0f, 0.0f), Vector3::down(), hit));
    Vector3 position;
    Quaternion rotation;
    wheels[0]->GetWorldPose(position, rotation);
    EXPECT_LT(Vector3::Distance(position, mount), 0.5f);
    StepSeconds(0.1f);
    wheels[0]->GetWorldPose(position, rotation);
    EXPECT_LT(Vector3::Distance(position, car->transform()->TransformPoint(kMounts[0])), 0.5f);
}

// The pursuit cars freeze by turning kinematic: their wheels must leave the body alone.
TEST_F(WheelColliderTest, AKinematicBodyIsNotMovedByItsWheels) {
    BuildCar();
    const Vector3 start = Position();
    car->GetComponent<Rigidbody>()->SetIsKinematic(true);
    Motor(3000.0f);
    StepSeconds(2.0f);
    EXPECT_LT(Vector3::Distance(start, Position()), 0.001f);
}

TEST_F(WheelColliderTest, WheelsJoinLeaveAndOutliveTheirBody) {
    BuildCar();
    wheels[0]->SetEnabled(false);  // three wheels go on carrying the car
    StepSeconds(1.0f);
    EXPECT_FALSE(wheels[0]->isGrounded());
    EXPECT_TRUE(wheels[1]->isGrounded());
    wheels[0]->SetEnabled(true);
    wheels[1]->SetRadius(0.4f);  // a changed wheel rebuilds the set
    StepSeconds(1.0f);
    for (auto& w : wheels) EXPECT_TRUE(w->isGrounded());
    Vector3 position;
    Quaternion rotation;
    wheels[1]->GetWorldPose(position, rotation);
    EXPECT_NEAR(position.y, 0.4f, 0.02f);

    Motor(1000.0f);
    Destroy(car->GetComponent<Rigidbody>());
    Step(5);
    EXPECT_FALSE(wheels[2]->isGrounded());
    Destroy(car);
    Step(2);
    EXPECT_FALSE(wheels[2]);
}

}  // namespace
}  // namespace engine
