// Pursuit cars.
#include "content/PursuitCar.h"

#include "content/Build.h"
#include "content/CarModel.h"
#include "gameplay/AIDriving.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/WheelCollider.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {

// A police car's look: a saloon in the force's colours.
CarDefinition PoliceLook() {
    // Whatever is not set here keeps the default of CarDefinition.
    CarDefinition look;
    look.name = "Police";
    look.color = Color(0.1f, 0.1f, 0.15f);
    look.shape.sign = false;
    look.shape.length = 4.4f;
    return look;
}

// A wheel collider on its own child.
Ref<engine::WheelCollider> Wheel(GameObject& car, Vector3 local) {
    // The wheel works from its object's position, so each needs a mount of its own; on the car
    // itself all four would sit at one point.
    Ref<GameObject> mount = content::Child("WheelCollider", car.transform(), local);
    Ref<engine::WheelCollider> wheel = mount->AddComponent<engine::WheelCollider>();
    wheel->SetRadius(0.35f);
    wheel->SetSuspensionDistance(0.25f);
    return wheel;
}

// A ray sensor looking along the car's front, turned out by `heading` degrees.
Ref<engine::Transform> Sensor(GameObject& car, const char* name, Vector3 local, float heading) {
    // A positive heading turns to the car's right: the right sensor uses 30 and the left one -30.
    return content::Child(name, car.transform(), local, heading)->transform();
}

}  // namespace

Ref<GameObject> MakePursuitCar(engine::Transform* parent, Vector3 local, float heading) {
    // The root sits 0.6 above the given point, and the model is built 0.6 lower to bring it back
    // down. The same 0.6 is the suspension's 0.25 plus the wheel radius of 0.35, so a wheel
    // mounted at the root's height reaches just down to `local`. Change these numbers together.
    Ref<GameObject> car = content::Child("PoliceCar", parent, local + Vector3(0, 0.6f, 0), heading);
    CarModel model = BuildCarModel(PoliceLook(), car->transform(), -0.6f);
    car->AddComponent<engine::BoxCollider>()->SetSize(Vector3(1.8f, 1.0f, 4.2f));
    // With a height of 1.0 centred at 0.4, the box spans -0.1 to 0.9 around the root, or 0.5 to
    // 1.5 above the given point. That keeps it off flat ground, so the wheels carry the car.
    car->GetComponent<engine::BoxCollider>()->SetCenter(Vector3(0, 0.4f, 0));
    Ref<engine::Rigidbody> body = car->AddComponent<engine::Rigidbody>();
    body->SetMass(1200);
    Ref<AIDriving> ai = car->AddComponent<AIDriving>();
    ai->rb = body;
    // A centre of mass below the root makes the car harder to tip over in turns.
    ai->centerOfMass = Vector3(0, -0.3f, 0);
    ai->throttle = 2500;
    ai->wheelFL = Wheel(*car, Vector3(-0.8f, 0, 1.3f));
    ai->wheelFR = Wheel(*car, Vector3(0.8f, 0, 1.3f));
    ai->wheelBL = Wheel(*car, Vector3(-0.8f, 0, -1.3f));
    ai->wheelBR = Wheel(*car, Vector3(0.8f, 0, -1.3f));
    // The model's wheels must come in the order front left, front right, back left, back right;
    // otherwise a visual would follow the wrong collider.
    ai->wheelFLg = model.wheels[0];
    ai->wheelFRg = model.wheels[1];
    ai->wheelBLg = model.wheels[2];
    ai->wheelBRg = model.wheels[3];
    ai->targeter = content::Child("Targeter", car->transform())->transform();
    // The box ends at z = 2.1, half of 4.2, so this sensor at 2.2 starts just in front of the
    // car's own collider.
    ai->front = Sensor(*car, "FrontSensor", Vector3(0, 0.4f, 2.2f), 0);
    ai->right = Sensor(*car, "RightSensor", Vector3(0.9f, 0.4f, 2.0f), 30);
    ai->left = Sensor(*car, "LeftSensor", Vector3(-0.9f, 0.4f, 2.0f), -30);
    // The roof lights flash in turn; each glows while it shows.
    ai->red = content::DrawnBox("RedLight", car->transform(), Vector3(-0.3f, 0.93f, 0), Vector3(0.45f, 0.14f, 0.26f), Color(1, 0.1f, 0.1f));
    ai->blue = content::DrawnBox("BlueLight", car->transform(), Vector3(0.3f, 0.93f, 0), Vector3(0.45f, 0.14f, 0.26f), Color(0.1f, 0.3f, 1));
    ai->red->GetComponent<engine::MeshRenderer>()->sharedMaterial()->emission = Color(1.2f, 0.1f, 0.1f);
    ai->blue->GetComponent<engine::MeshRenderer>()->sharedMaterial()->emission = Color(0.1f, 0.3f, 1.4f);
    ai->range = 60;
    return car;
}
