// Pursuit cars.
#include "content/PursuitCar.h"

#include "content/Build.h"
#include "gameplay/AIDriving.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/WheelCollider.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {

// A wheel collider on its own child and the drawn wheel it places each frame.
Ref<engine::WheelCollider> Wheel(GameObject& car, Vector3 local, Ref<GameObject>& visual) {
    Ref<GameObject> mount = content::Child("WheelCollider", car.transform(), local);
    Ref<engine::WheelCollider> wheel = mount->AddComponent<engine::WheelCollider>();
    wheel->SetRadius(0.35f);
    wheel->SetSuspensionDistance(0.25f);
    visual = content::DrawnCylinder("Wheel", car.transform(), local, 0.35f, 0.25f, Color(0.1f, 0.1f, 0.1f));
    return wheel;
}

// A ray sensor looking along the car's front, turned out by `heading` degrees.
Ref<engine::Transform> Sensor(GameObject& car, const char* name, Vector3 local, float heading) {
    return content::Child(name, car.transform(), local, heading)->transform();
}

}  // namespace

Ref<GameObject> MakePursuitCar(engine::Transform* parent, Vector3 local, float heading) {
    Ref<GameObject> car = content::Child("PoliceCar", parent, local + Vector3(0, 0.6f, 0), heading);
    content::DrawnBox("Body", car->transform(), Vector3(0, 0.35f, 0), Vector3(1.8f, 0.8f, 4.2f), Color(0.1f, 0.1f, 0.15f));
    content::DrawnBox("Roof", car->transform(), Vector3(0, 0.95f, -0.3f), Vector3(1.5f, 0.5f, 2.0f), Color(0.95f, 0.95f, 0.95f));
    car->AddComponent<engine::BoxCollider>()->SetSize(Vector3(1.8f, 1.0f, 4.2f));
    car->GetComponent<engine::BoxCollider>()->SetCenter(Vector3(0, 0.4f, 0));
    Ref<engine::Rigidbody> body = car->AddComponent<engine::Rigidbody>();
    body->SetMass(1200);
    Ref<AIDriving> ai = car->AddComponent<AIDriving>();
    ai->rb = body;
    ai->centerOfMass = Vector3(0, -0.3f, 0);
    ai->throttle = 2500;
    ai->wheelFL = Wheel(*car, Vector3(-0.8f, 0, 1.3f), ai->wheelFLg);
    ai->wheelFR = Wheel(*car, Vector3(0.8f, 0, 1.3f), ai->wheelFRg);
    ai->wheelBL = Wheel(*car, Vector3(-0.8f, 0, -1.3f), ai->wheelBLg);
    ai->wheelBR = Wheel(*car, Vector3(0.8f, 0, -1.3f), ai->wheelBRg);
    ai->targeter = content::Child("Targeter", car->transform())->transform();
    ai->front = Sensor(*car, "FrontSensor", Vector3(0, 0.4f, 2.2f), 0);
    ai->right = Sensor(*car, "RightSensor", Vector3(0.9f, 0.4f, 2.0f), 30);
    ai->left = Sensor(*car, "LeftSensor", Vector3(-0.9f, 0.4f, 2.0f), -30);
    ai->red = content::DrawnBox("RedLight", car->transform(), Vector3(-0.35f, 1.3f, -0.3f), Vector3(0.5f, 0.15f, 0.3f), Color(1, 0.1f, 0.1f));
    ai->blue = content::DrawnBox("BlueLight", car->transform(), Vector3(0.35f, 1.3f, -0.3f), Vector3(0.5f, 0.15f, 0.3f), Color(0.1f, 0.3f, 1));
    ai->range = 60;
    return car;
}
