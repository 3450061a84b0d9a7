// The rider tests' gameplay scene: templates for the taxi and the level, and the scene around them.
#include "RiderFixture.h"

#include <cmath>

#include "gameplay/DropLocation.h"
#include "gameplay/GameManager.h"
#include "gameplay/Gameplay_Ui_Manager.h"
#include "gameplay/Level.h"
#include "gameplay/PassengerController.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PoliceMovement.h"
#include "hud/Quest.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace {

// Turns a RiderLevel description into a running scene. BuildScene registers a level prefab whose
// lambda calls the free functions here to make zones, passengers and officers, then builds the
// ground, camera, overlay and manager around it. The accessors reach the car and the level through
// GameManager::instace, so they may be called only after BuildScene. HoldCarSpeed takes the car
// out of normal driving for an exact speed reading, and PlaceCar puts it back.
Transform* Point(const char* name, Transform* parent, const Vector3& local) {
    Ref<GameObject> go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(local);
    return go->transform();
}

Ref<BoxCollider> Trigger(GameObject& go, const Vector3& size) {
    Ref<BoxCollider> box = go.AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return box;
}

// Adds one state and no transitions, so tests can check which parameters were set without the
// animator moving to another state. "Idle" names both that state and a trigger.
std::shared_ptr<AnimatorController> CharacterController() {
    auto controller = std::make_shared<AnimatorController>("Character");
    controller->AddState("Idle", 1.0f, true);
    controller->AddBool("TaxiNear");
    for (const char* trigger : {"EndRide", "Idle", "Run", "Sit", "Go", "Panic"})
        controller->AddTrigger(trigger);
    return controller;
}

// The walk point is local to the zone: a zone at z = 60 with the default walk point (4, 0, 0) puts
// "Walk" at (4, 0, 60) in the world. "Walk" is created before "Marker", which fixes their order as
// children.
void MakeZone(const RiderZone& layout, int index, Transform* container) {
    Ref<GameObject> zone = GameObject::Create("Zone" + std::to_string(index), container);
    zone->transform()->SetPosition(layout.position);
    Trigger(*zone, {6.0f, 4.0f, 8.0f});
    Point("Walk", zone->transform(), layout.walkPoint);
    Point("Marker", zone->transform(), Vector3::zero());
    zone->AddComponent<DropLocation>();
}

// Officers are siblings of the passenger under the level root, so moving or hiding the passenger's
// object does not carry them along. They line up ahead of it on z: for a passenger at (12, 0, 0),
// two officers stand at z = 2 and z = 3, and the shared walk point is at z = 20.
void MakeOfficers(PassengerController& rider, int count, Transform* root,
                  const std::shared_ptr<AnimatorController>& controller) {
    rider.multipassengerCheck = true;
    rider.walkpoint =
        Point("EscortWalk", root, rider.transform()->localPosition() + Vector3{0.0f, 0.0f, 20.0f});
    for (int i = 0; i < count; ++i) {
        Ref<GameObject> officer = GameObject::Create("Officer" + std::to_string(i), root);
        officer->transform()->SetLocalPosition(rider.transform()->localPosition() +
                                               Vector3{0.0f, 0.0f, 2.0f + i});
        Ref<PoliceMovement> police = officer->AddComponent<PoliceMovement>();
        police->anims = officer->AddComponent<Animator>(controller);
        police->moveSpeed = 4.0f;
        rider.police_Character.push_back(officer);
    }
}

void MakePassenger(const RiderPassenger& layout, int index, Transform* root,
                   const std::shared_ptr<AnimatorController>& controller) {
    Ref<GameObject> go = GameObject::Create("Passenger" + std::to_string(index), root);
    go->transform()->SetLocalPosition(layout.position);
    Trigger(*go, {6.0f, 4.0f, 10.0f});
    Ref<PassengerController> rider = go->AddComponent<PassengerController>();
    Ref<GameObject> body = GameObject::Create("Body", go->transform());
    rider->passengerAnim = body->AddComponent<Animator>(controller);
    Point("Head", body->transform(), {0.0f, 1.6f, 0.0f});
    rider->pickUpZone = GameObject::Create("PickUp", go->transform());
    rider->p_FairPrice = layout.fare;
    rider->range = layout.range;
    rider->p_ExitMoveSpeed = layout.exitSpeed;
    // Without officers, multipassengerCheck and walkpoint keep the component's own defaults.
    if (layout.officers > 0) MakeOfficers(*rider, layout.officers, root, controller);
}

}  // namespace

// One controller is built per fixture and shared by the animators of its passengers and officers.
RiderFixture::RiderFixture() : characterController(CharacterController()) {}
RiderFixture::~RiderFixture() = default;

// The level must be registered before MakeManager, because the manager loads it by that name. The
// passengers are collected last, once the level's objects exist, and passenger(i) follows the
// order this search returns.
void RiderFixture::BuildScene(const RiderLevel& layout) {
    Resources::Register("Levels/Level0", LevelTemplate(layout));
    MakeGround();
    MakeCamera();
    MakeOverlay();
    MakeManager();
    passengers = FindObjectsOfType<PassengerController>();
}

void RiderFixture::MakeGround() {
    Ref<GameObject> ground = MakeObject("Ground");
    ground->SetTag("Ground");
    // Half of the 1.0 height lies below the centre, so the top surface is at y = 0.
    ground->transform()->SetPosition({0.0f, -0.5f, 0.0f});
    ground->AddComponent<BoxCollider>()->SetSize({400.0f, 1.0f, 400.0f});
}

void RiderFixture::MakeCamera() {
    camera = MakeObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>();
    MakeObject("Arrow", camera->transform())->SetActive(false);
}

void RiderFixture::MakeOverlay() {
    Ref<GameObject> canvas = MakeObject("Overlay");
    timerImage = MakeWidget<Image>("Timer", canvas->transform());
    MakeWidget<Image>("Back", timerImage->transform());
    timerFill = MakeWidget<Image>("Fill", timerImage->transform());
    timerFill->type = Image::Type::Filled;
    timerLabel = MakeWidget<Text>("Seconds", timerImage->transform());
    timerImage->gameObject()->SetActive(false);
    Ref<Image> fade = MakeWidget<Image>("Fade", canvas->transform());
    overlay = MakeConfigured<Gameplay_Ui_Manager>("OverlayManager", [&](Gameplay_Ui_Manager& ui) {
        ui.timer_img = timerImage;
        ui.SetFadeImage(fade);
    });
}

// This taxi is the manager's single entry for a player car; carRoot() finds the spawned one
// through currentPlayer.
void RiderFixture::MakeManager() {
    Prefab car = CarTemplate();
    MakeConfigured<GameManager>("GameManager", [&](GameManager& gm) { gm.players = {car}; });
}

Prefab RiderFixture::CarTemplate() const {
    return Prefab("Taxi", [](GameObject& root) {
        root.SetTag("Player");
        root.AddComponent<Rigidbody>()->SetMass(1200.0f);
        root.AddComponent<BoxCollider>()->SetSize({1.8f, 1.2f, 4.2f});
        root.AddComponent<VehicleController>();
        Ref<PlayerController> taxi = root.AddComponent<PlayerController>();
        Transform* t = root.transform();
        taxi->lookarround = Point("LookAround", t, {0.0f, 1.0f, 0.0f});
        // In the camera, door and seat lists alike, index 0 is the left side (-x) and index 1 the
        // right (+x). Tests rely on this order: an officer at x = 10 is expected to choose door 1.
        taxi->camPoints = {Point("CamLeft", t, {-4.0f, 2.0f, 0.0f}),
                           Point("CamRight", t, {4.0f, 2.0f, 0.0f}),
                           Point("CamWalk", t, {0.0f, 3.0f, -5.0f})};
        taxi->p_EnterPoints = {Point("DoorLeft", t, {-1.2f, 0.0f, 0.0f}),
                               Point("DoorRight", t, {1.2f, 0.0f, 0.0f})};
        taxi->p_SitPoints = {Point("SeatLeft", t, {-0.4f, 0.5f, -0.5f}),
                             Point("SeatRight", t, {0.4f, 0.5f, -0.5f}),
                             Point("SeatMiddle", t, {0.0f, 0.5f, -0.5f})};
        taxi->camMoveSpeed = 4.0f;
        taxi->camReturnSpeed = 4.0f;
        taxi->p_MoveSpeed = 10.0f;
        Ref<GameObject> smoke = GameObject::Create("Smoke", t);
        smoke->SetActive(false);
        taxi->smokeParticles = smoke;
    });
}

Prefab RiderFixture::LevelTemplate(const RiderLevel& layout) const {
    // The lambda captures copies of the layout and the controller pointer, not `this` or the
    // reference, so the registered prefab stays usable after the caller's layout is gone.
    std::shared_ptr<AnimatorController> controller = characterController;
    return Prefab("Level0", [layout, controller](GameObject& root) {
        Transform* r = root.transform();
        Transform* start = Point("Start", r, {0.0f, 0.8f, 0.0f});
        Transform* drops = Point("DropLocations", r, Vector3::zero());
        for (std::size_t i = 0; i < layout.zones.size(); ++i)
            MakeZone(layout.zones[i], static_cast<int>(i), drops);
        for (std::size_t i = 0; i < layout.passengers.size(); ++i) {
            MakePassenger(layout.passengers[i], static_cast<int>(i), r, controller);
        }
        // The level gets only the container here; its dropLocations list, which zone() reads, is
        // not filled by this template. Quest goes on the same object because level() starts from
        // currentQuest and looks for the Level beside it.
        Ref<Level> level = root.AddComponent<Level>();
        level->startPosition = start;
        level->dropLocationsContainer = drops;
        level->trophyLevel = layout.trophy;
        root.AddComponent<Quest>();
    });
}

GameManager& RiderFixture::manager() const { return *GameManager::instace; }
engine::Transform& RiderFixture::carRoot() const { return *manager().currentPlayer; }
PlayerController& RiderFixture::taxi() const { return *carRoot().GetComponent<PlayerController>(); }
VehicleController& RiderFixture::car() const {
    return *carRoot().GetComponent<VehicleController>();
}
Level& RiderFixture::level() const { return *manager().currentQuest->GetComponent<Level>(); }
// A bad index throws from at() instead of reading past the end; a negative one becomes a huge
// std::size_t and throws as well.
PassengerController& RiderFixture::passenger(int index) const {
    return *passengers.at(static_cast<std::size_t>(index));
}
DropLocation& RiderFixture::zone(int index) const {
    return *level().dropLocations.at(static_cast<std::size_t>(index));
}

void RiderFixture::HoldCarSpeed(float kmh) {
    // A disabled controller has no wheels and reads its body's velocity as it is now, not the
    // motion of the last physics step.
    car().SetEnabled(false);
    Ref<Rigidbody> body = carRoot().GetComponent<Rigidbody>();
    // With gravity on, the body would start to fall and gain vertical velocity after its speed had
    // been set.
    body->SetUseGravity(false);
    const Vector3 forward = carRoot().forward();
    // Search the float velocity that the controller reads as exactly `kmh`.
    float v = kmh / 3.6f;
    // Dividing by 3.6 and converting back can miss `kmh` by a rounding step. Each pass moves v to
    // the neighbouring float, up if the reading was too low and down if it was too high. For 0
    // km/h the first pass should already match.
    for (int i = 0; i < 64; ++i) {
        body->SetVelocity(forward * v);
        const float read = car().CurrentSpeed();
        if (read == kmh) return;
        v = std::nextafter(v, read < kmh ? 1.0e6f : 0.0f);
    }
    // This failure is not fatal: the calling test carries on with the last velocity tried.
    ADD_FAILURE() << "the car cannot be held at " << kmh << " km/h; it reads "
                  << car().CurrentSpeed();
}

// Undoes HoldCarSpeed. Both velocities are cleared so that earlier motion does not carry the car
// away from its new place, and the identity rotation makes it face +z.
void RiderFixture::PlaceCar(const Vector3& position) {
    car().SetEnabled(true);
    Ref<Rigidbody> body = carRoot().GetComponent<Rigidbody>();
    body->SetUseGravity(true);
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
    carRoot().SetPositionAndRotation(position, Quaternion::identity());
}

// The condition is tested before the clock, so one that already holds returns true without a step,
// and one met by the last step still counts. Unscaled time keeps the limit working even when the
// game's time scale is 0.
bool RiderFixture::StepUntil(const std::function<bool()>& done, float seconds) {
    const double end = Time::unscaledTimeAsDouble() + seconds;
    while (!done()) {
        if (Time::unscaledTimeAsDouble() >= end) return false;
        Step();
    }
    return true;
}
