// Building the intro scene.
#include "content/CutScene.h"

#include "content/Build.h"
#include "content/CarModel.h"
#include "content/CityBuilder.h"
#include "content/UiBuild.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/ui/Button.h"
#include "scene/CameraFollow.h"
#include "scene/CutsceneTrigger.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector3;

void IntroDrive::Update() {
    // With fewer than two points there is nowhere to drive, so the car stays put.
    if (loop.size() < 2) return;
    engine::Transform* t = transform();
    Vector3 target = loop[next % loop.size()];
    Vector3 step = Vector3::MoveTowards(t->position(), target, speed * engine::Time::deltaTime());
    // Turns only when the step is longer than 0.0001, as a step of almost nothing, for instance
    // with a zero delta time, gives no usable direction.
    if ((step - t->position()).sqrMagnitude() > 1e-8f) t->LookAt(target, Vector3::up());
    t->SetPosition(step);
    // Within 0.01 of the point the next one becomes the target, wrapping to the first after the
    // last. The unused part of the step is dropped, so the car pauses very slightly at corners.
    if ((step - target).sqrMagnitude() < 1e-4f) next = (next + 1) % loop.size();
}

namespace {

Ref<GameObject> AddCruisingCar(const CityLayout& city, const CarDefinition& car) {
    Ref<GameObject> taxi = GameObject::Create("IntroTaxi");
    BuildCarModel(car, taxi->transform(), 0);
    Ref<IntroDrive> drive = taxi->AddComponent<IntroDrive>();
    // A quarter of the road's width from the centre line is the middle of one lane: 2.5 on a road
    // of 10.
    const float lane = city.roadWidth / 4;
    // The loop goes round two blocks each way, so the city needs at least two columns and two rows
    // for the car to stay on roads.
    Vector3 far = city.Intersection(2, 2);
    // Round the first two blocks, keeping to the right-hand lane.
    drive->loop = {Vector3(lane, 0, lane), Vector3(lane, 0, far.z - lane), Vector3(far.x - lane, 0, far.z - lane),
                   Vector3(far.x - lane, 0, lane)};
    taxi->transform()->SetPosition(drive->loop[0]);
    return taxi;
}

void AddCamera(const Ref<GameObject>& taxi) {
    Ref<GameObject> rig = GameObject::Create("CameraRig");
    Ref<CameraFollow> follow = rig->AddComponent<CameraFollow>();
    // The rig follows the taxi and the camera is its child, so the taxi must exist first.
    follow->target = taxi->transform();
    follow->distance = 14;
    follow->height = 7;
    Ref<GameObject> camera = GameObject::Create("Main Camera", rig->transform());
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();
}

void AddCaptions() {
    Ref<GameObject> canvas = ui::Canvas("Captions", nullptr);
    ui::Label("Caption", canvas->transform(), "The city never sleeps, and neither does its taxi.",
              {{0, 80}, {1100, 70}, {0.5f, 0}}, 36);
    Ref<GameObject> trigger = GameObject::Create("CutsceneTrigger");
    Ref<CutsceneTrigger> end = trigger->AddComponent<CutsceneTrigger>();
    // The lambda holds a bare pointer, so the trigger must live as long as the button can be
    // pressed.
    ui::Button("SkipButton", canvas->transform(), "SKIP", {{-100, -60}, {160, 80}, {1, 1}}, end, "skipCutScene",
               [e = end.Get()] { e->skipCutScene(); });
}

}  // namespace

void BuildCutScene(engine::Scene& scene, const CityLayout& city, const CarDefinition& car) {
    (void)scene;
    // The returned reference is not needed: the city stands at the scene's top and is kept for the
    // next scene with this layout.
    KeptCity(city);
    Ref<GameObject> sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(engine::Quaternion::Euler(20, 60, 0));
    sun->AddComponent<engine::Light>(engine::LightType::Directional, Color(1.0f, 0.7f, 0.5f));
    AddCamera(AddCruisingCar(city, car));
    AddCaptions();
}
