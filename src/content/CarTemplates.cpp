// Building a car: body, wheels, the vehicle and the taxi behaviour's points and props.
#include "content/CarTemplates.h"

#include "content/Animators.h"
#include "content/Build.h"
#include "content/BumpCue.h"
#include "content/CarLights.h"
#include "content/CarModel.h"
#include "content/UiBuild.h"
#include "data/GlobalData.h"
#include "gameplay/PlayerController.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "scene/BodyRefference.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

namespace {

// The car's ground, below its root, when it stands on its wheels.
constexpr float kGroundBelowRoot = -0.7f;

void AddBody(const CarDefinition& def, GameObject& car) {
    Transform* t = car.transform();
    CarModel model = BuildCarModel(def, t, kGroundBelowRoot);
    Ref<engine::BoxCollider> hull = car.AddComponent<engine::BoxCollider>();
    hull->SetCenter(Vector3(0, 0.35f, 0));
    hull->SetSize(Vector3(1.8f, 1.3f, 4.4f));
    car.AddComponent<engine::Rigidbody>()->SetMass(def.tuning.mass);
    // The chosen car's stored stats, as the garage and the in-level upgrade leave them.
    const CarStats stats{GlobalData::Health(), GlobalData::Damage(), GlobalData::AttackSpeed(), GlobalData::Range()};
    Ref<engine::VehicleController> vehicle = car.AddComponent<engine::VehicleController>(Upgraded(def, stats));
    for (int w = 0; w < engine::VehicleTuning::WheelCount; ++w)
        vehicle->SetWheelVisual(w, model.wheels[static_cast<std::size_t>(w)]->transform());
    car.AddComponent<CarLights>()->tailLights = model.tailLights;
}

// Viewpoints in the camera rig's space (the rig sits 9 m behind and 4.5 m above the car,
// looking down at it): left and right of the car about 2.6 m above the road for a boarding,
// and close behind and above it while the passenger runs to the door. Every point on the way
// between them and the rig stays at least 2 m above the car's origin.
void AddCameraAndDoors(PlayerController& taxi, Transform* t) {
    taxi.lookarround = content::Child("LookAt", t, Vector3(0, 0.6f, 0))->transform();
    taxi.police_Enterpoint = content::Child("PoliceEnter", t, Vector3(-1.4f, -0.65f, -1.2f))->transform();
    taxi.camPoints = {content::Child("CamLeft", t, Vector3(-4.5f, 0.9f, 7.4f))->transform(),
                      content::Child("CamRight", t, Vector3(4.5f, 0.9f, 7.4f))->transform(),
                      content::Child("CamNear", t, Vector3(0, 0.05f, 3.9f))->transform()};
    taxi.camMoveSpeed = 1.5f;
    taxi.camReturnSpeed = 2.0f;
    taxi.p_EnterPoints = {content::Child("DoorLeft", t, Vector3(-1.4f, -0.65f, 0.2f))->transform(),
                          content::Child("DoorRight", t, Vector3(1.4f, -0.65f, 0.2f))->transform()};
    // Each door's handle, where a boarding passenger's hand goes: on the car's side, within
    // an arm's reach of a passenger at the door.
    content::Child("DoorHandle", taxi.p_EnterPoints[0].Get(), Vector3(0.35f, 1.05f, 0));
    content::Child("DoorHandle", taxi.p_EnterPoints[1].Get(), Vector3(-0.35f, 1.05f, 0));
    taxi.p_MoveSpeed = 2.5f;
    // Seat 2 (the first passenger's) is the front one beside the driver.
    taxi.p_SitPoints = {content::Child("SeatRearLeft", t, Vector3(-0.45f, -0.3f, -0.7f))->transform(),
                        content::Child("SeatRearRight", t, Vector3(0.45f, -0.3f, -0.7f))->transform(),
                        content::Child("SeatFront", t, Vector3(0.45f, -0.3f, 0.4f))->transform()};
}

Ref<engine::ParticleSystem> Effect(const std::string& name, Transform* parent, Vector3 local, Color color, bool loop) {
    Ref<GameObject> object = content::Child(name, parent, local);
    Ref<engine::ParticleSystem> effect = object->AddComponent<engine::ParticleSystem>();
    effect->startColor = color;
    effect->loop = loop;
    effect->duration = loop ? 2.0f : 0.4f;
    effect->startLifetime = loop ? 2.0f : 0.5f;
    effect->startSize = 0.25f;
    return effect;
}

// Exhaust from the tailpipe, and the dust the tyres throw up under hard braking (emitted by the
// car's lights and effects as the driver brakes).
void AddRoadEffects(GameObject& car, Transform* t) {
    Ref<engine::ParticleSystem> exhaust = Effect("Exhaust", t, Vector3(0.55f, -0.42f, -2.3f), Color(0.62f, 0.62f, 0.65f, 0.35f), true);
    exhaust->transform()->SetLocalRotation(engine::Quaternion::Euler(-10, 180, 0));
    exhaust->rateOverTime = 10, exhaust->startLifetime = 0.8f, exhaust->startSpeed = 1.0f, exhaust->startSize = 0.22f;
    exhaust->coneAngle = 12;
    Ref<engine::ParticleSystem> dust = Effect("BrakeDust", t, Vector3(0, -0.62f, -1.3f), Color(0.55f, 0.5f, 0.42f, 0.5f), true);
    dust->transform()->SetLocalRotation(engine::Quaternion::Euler(-30, 180, 0));
    dust->rateOverTime = 0, dust->startLifetime = 0.8f, dust->startSpeed = 1.6f, dust->startSize = 0.5f, dust->coneAngle = 60;
    car.GetComponent<CarLights>()->dust = dust;
}

void AddEffects(PlayerController& taxi, Transform* t) {
    taxi.hitSpark = Effect("Sparks", t, Vector3(0, 0, 2.3f), Color(1, 0.8f, 0.3f), false);
    taxi.hitSpark->playOnAwake = false;
    taxi.hitSpark->bursts.push_back({0.0f, 30});
    taxi.hitSpark->startSpeed = 7, taxi.hitSpark->startSize = 0.12f, taxi.hitSpark->startLifetime = 0.35f;
    taxi.hitSpark->gravityModifier = 1.2f, taxi.hitSpark->coneAngle = 70;
    taxi.forceStrength = 150;
    // A damaged car's smoke rises from under the hood.
    Ref<engine::ParticleSystem> smoke = Effect("Smoke", t, Vector3(0, 0.5f, 2.0f), Color(0.22f, 0.22f, 0.22f, 0.7f), true);
    smoke->transform()->SetLocalRotation(engine::Quaternion::Euler(-90, 0, 0));
    smoke->startSize = 0.7f, smoke->rateOverTime = 14, smoke->startSpeed = 1.4f, smoke->coneAngle = 18;
    taxi.smokeParticles = smoke->gameObject();
    taxi.smokeParticles->SetActive(false);
    Ref<GameObject> trophy = content::Child("TrophyItems", t, Vector3(0, 1.2f, -0.3f));
    Ref<GameObject> briefcase = content::DrawnBox("Briefcase", trophy->transform(), Vector3(), Vector3(0.6f, 0.4f, 0.15f),
                                                  Color(0.35f, 0.2f, 0.1f));
    taxi.briefcaseAnim = briefcase->AddComponent<engine::Animator>(BriefcaseAnimator());
    taxi.briefcaseAnim->SetEnabled(false);
    taxi.moneyParticles = Effect("Money", trophy->transform(), Vector3(0, 0.3f, 0), Color(0.3f, 0.8f, 0.3f), true)->gameObject();
    trophy->SetActive(false);
    taxi.trophyItems = trophy;
}

void AddSounds(PlayerController& taxi, GameObject& car) {
    taxi.source = car.AddComponent<engine::AudioSource>();
    Ref<BumpCue> bump = car.AddComponent<BumpCue>();
    bump->source = taxi.source;
    bump->thud = engine::AudioClips::Get("impact_light");
    taxi.funnySoundclip = {engine::AudioClips::Get("impact_light"), engine::AudioClips::Get("impact_heavy"),
                           engine::AudioClips::Get("click")};
}

// The police message and the pursuit warning, on a canvas of the car's own.
void AddPoliceMessages(PlayerController& taxi, Transform* t) {
    Ref<GameObject> canvas = ui::Canvas("CarCanvas", t, 5);
    // Both messages sit below the taxi (which is at the middle of the screen), between the
    // driving controls and above the speedometer.
    Ref<GameObject> panel = ui::Group("PoliceMessage", canvas->transform(), {{0, -165}, {520, 130}});
    ui::Picture("Backdrop", panel->transform(), {{0, 0}, {520, 130}}, Color(0.1f, 0.15f, 0.5f, 0.85f));
    taxi.policerewartext = ui::Label("Message", panel->transform(), "", {{0, 25}, {500, 50}}, 34);
    taxi.policerewardprice = ui::Label("Amount", panel->transform(), "", {{0, -30}, {500, 50}}, 40);
    panel->SetActive(false);
    taxi.policReward = panel;
    taxi.policechase = ui::Label("PursuitWarning", canvas->transform(), "<#FF3030>Police are chasing you!",
                                 {{0, -262}, {560, 50}}, 34)->gameObject();
    taxi.policechase->SetActive(false);
}

void BuildCar(const CarDefinition& def, GameObject& car) {
    car.SetTag("Player");
    AddBody(def, car);
    Ref<PlayerController> taxi = car.AddComponent<PlayerController>();
    // The car's drawn body is the part of its model in the car's own paint.
    car.transform()->Find("Body Paint " + def.name)->gameObject()->AddComponent<BodyRefference>()->player = taxi;
    AddCameraAndDoors(*taxi, car.transform());
    AddEffects(*taxi, car.transform());
    AddRoadEffects(car, car.transform());
    AddSounds(*taxi, car);
    AddPoliceMessages(*taxi, car.transform());
}

}  // namespace

engine::Prefab MakeCarTemplate(const CarDefinition& car) {
    return engine::Prefab(car.name, [car](GameObject& root) { BuildCar(car, root); });
}

std::vector<engine::Prefab> MakeCarTemplates(const std::vector<CarDefinition>& cars) {
    std::vector<engine::Prefab> templates;
    for (const CarDefinition& car : cars) templates.push_back(MakeCarTemplate(car));
    return templates;
}
