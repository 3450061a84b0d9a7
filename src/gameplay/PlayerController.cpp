// The taxi behaviour's set-up, its per-frame dispatcher and the boarding of a passenger: the
// camera swing to the passenger's side, the run to the door, the seat and the return to driving.
#include "gameplay/PlayerController.h"

#include "gameplay/CameraShake.h"
#include "gameplay/GameManager.h"
#include "gameplay/Gameplay_Ui_Manager.h"
#include "gameplay/Level.h"
#include "gameplay/PassengerController.h"
#include "gameplay/RefList.h"
#include "hud/Quest.h"
#include "menu/SceneFields.h"
#include "menu/SoundManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Camera and passenger moves of the boarding.
constexpr float kSideViewReach = 0.7f;   // the camera counts as at the side viewpoint
constexpr float kDoorReach = 0.3f;       // the passenger counts as at the door
constexpr float kWalkViewSpeed = 0.1f;   // camera drift to the walk view
constexpr float kSitDuration = 1.5f;     // from the door to driving again
// Both delays run from the moment the body gets its seat, so of the 1.5 seconds of sitting about
// 1.4 are left for the turn and 1.3 for the camera.
constexpr float kTurnSeatedAfter = 0.1f;
constexpr float kCameraBackAfter = 0.2f;

// A random door or camera side, 0 or 1.
int RandomSide() { return engine::Random::Range(0, 2); }

}  // namespace

PlayerController::PlayerController() = default;
PlayerController::~PlayerController() = default;

void PlayerController::Start() {
    carController = GetComponent<engine::VehicleController>();
    TakeCamera();
    camShake = CameraShake::instance;
    if (GameManager::instace && GameManager::instace->currentQuest) {
        currentLevel = GameManager::instace->currentQuest->GetComponent<Level>();
    }
    // Must be found before the trophy branch below: DropPassenger() goes on to StartTimer(), which
    // takes the timer image from this overlay.
    gameplayUiManager = engine::FindObjectOfType<Gameplay_Ui_Manager>();
    // Keeps the configured swing speed, because SetNewCamPoint() overwrites camMoveSpeed during
    // each boarding and ResetCamData() restores it from here.
    oldCamMoveSpeed = camMoveSpeed;
    if (IsTrophyLevel()) {
        if (trophyItems) trophyItems->SetActive(true);
        policeChase = true;
        DropPassenger();  // a trophy level has no passengers: its run starts at once
    }
    indexs = DrawSoundIndex();
}

// Without a main camera, taxiCamera and Arrow keep the values they had; the arrow is expected as
// the camera's first child.
void PlayerController::TakeCamera() {
    const engine::Ref<engine::Camera> camera = engine::Camera::main();
    if (!camera) {
        scene_fields::Report(*this, "PlayerController", "no main camera to swing or to carry the arrow");
        return;
    }
    taxiCamera = camera->transform();
    if (taxiCamera->childCount() > 0) Arrow = taxiCamera->GetChild(0);
}

// The four flags are independent, so several steps can share a frame: after a trophy start the
// arrow, the props and the countdown all run, while MoveCamera() waits for a passenger.
void PlayerController::Update() {
    if (passengerContact) MoveCamera();
    if (ArrowActivated) ActiveArrow();
    if (policeChase) TrophyLevelControl();
    if (timerIsRunning) UpdateTimer();
}

bool PlayerController::IsTrophyLevel() const { return currentLevel && currentLevel->trophyLevel; }

engine::Ref<engine::Animator> PlayerController::BodyAnimator() const {
    if (!passengerBody) return {};
    return passengerBody->GetComponent<engine::Animator>();
}

void PlayerController::PassengerContacted(bool enabled, engine::Ref<engine::Transform> passBody) {
    passengerBody = std::move(passBody);
    if (enabled) {
        // The side comes first: CheckPassengerSeats() picks the seat from the door index that
        // CheckPassengerSide() sets.
        CheckPassengerSide();
        CheckPassengerSeats();
        passengerContact = true;
        if (const auto anim = BodyAnimator()) anim->SetBool("TaxiNear", false);
        return;
    }
    passengerContact = false;
    passengerSideDecided = false;
    passengerSeated = false;
    if (carController) carController->SetControl(true);
}

void PlayerController::CheckPassengerSide() {
    if (!passengerBody) return;
    const float x = transform()->InverseTransformPoint(passengerBody->position()).x;
    if (x < 0.0f) {
        camMoveIndex = 0;
        p_EnterPointIndex = 0;
    } else if (x > 0.0f) {
        camMoveIndex = 1;
        p_EnterPointIndex = 1;
    } else {
        // Straight ahead or behind: two separate draws, so camera and door may differ.
        camMoveIndex = RandomSide();
        p_EnterPointIndex = RandomSide();
    }
}

// The first passenger takes seat 2, later ones the seat at their own door. Until it is
// overwritten, p_SitPosIndex still names the previous passenger's seat, so the test must precede
// the assignment. Example: the first sits in 2 and the second, through door 0, in 0; a third
// through door 0 finds 0 taken, so the first moves to 1, the second to 2, and the third gets 0.
void PlayerController::CheckPassengerSeats() {
    if (passengersInTaxi <= 0) {
        p_SitPosIndex = 2;
    } else if (p_EnterPointIndex == 0) {
        if (p_SitPosIndex == 0) MovePassengerSeats(true);
        p_SitPosIndex = 0;
    } else if (p_EnterPointIndex == 1) {
        if (p_SitPosIndex == 1) MovePassengerSeats(false);
        p_SitPosIndex = 1;
    }
}

void PlayerController::MovePassengerSeats(bool direction) {
    // The first passenger crosses to the seat away from the newcomer's door, the second to the
    // middle seat, so that the newcomer's seat is free.
    const engine::Ref<engine::Transform> firstSeat = RefAt(p_SitPoints, direction ? 1 : 0);
    const engine::Ref<engine::Transform> middleSeat = RefAt(p_SitPoints, 2);
    const engine::Ref<PassengerController> first = RefAt(currentPassengers, 0);
    const engine::Ref<PassengerController> second = RefAt(currentPassengers, 1);
    // Everything is tested before the first SetParent(), so either both passengers move or neither
    // does.
    if (!firstSeat || !middleSeat || !first || !second || !first->passengerAnim ||
        !second->passengerAnim) {
        scene_fields::Report(*this, "PlayerController", "cannot reseat: needs three seats and two seated passengers");
        return;
    }
    engine::Transform* firstBody = first->passengerAnim->transform();
    firstBody->SetParent(firstSeat.Get(), true);
    firstBody->SetLocalPosition(Vector3::zero());
    engine::Transform* secondBody = second->passengerAnim->transform();
    secondBody->SetParent(middleSeat.Get(), true);
    secondBody->SetLocalPosition(Vector3::zero());
}

// Runs each frame of a boarding. The Lerp covers a share of the remaining distance, for example 4%
// at speed 2 and a 0.02 second frame, so it slows as it nears the point; that is why arrival is a
// distance of 0.7 and not equality.
void PlayerController::MoveCamera() {
    const engine::Ref<engine::Transform> point = RefAt(camPoints, camMoveIndex);
    if (!taxiCamera || !point || !passengerBody) return;
    const float dt = engine::Time::deltaTime();
    // Once the passenger is seated, SittingStep() brings the camera home; swinging it here as well
    // would pull it two ways.
    if (!passengerSeated) {
        const Vector3 towards = Vector3::Lerp(taxiCamera->localPosition(), point->localPosition(),
                                              Mathf::Clamp01(camMoveSpeed * dt));
        taxiCamera->SetLocalPosition(towards);
        LookAtBody();
    }
    // This latches: SetNewCamPoint() soon switches to another point that may be farther than 0.7
    // away, yet the passenger must keep moving until ResetCamData() clears the flag.
    if (Vector3::Distance(taxiCamera->localPosition(), point->localPosition()) <= kSideViewReach) {
        movePassenger = true;
    }
    if (movePassenger) MovePassenger();
}

void PlayerController::LookAtBody() {
    if (!taxiCamera || !passengerBody) return;
    const int children = passengerBody->childCount();
    const engine::Transform* look = children > 0 ? passengerBody->GetChild(children - 1) : passengerBody.Get();
    taxiCamera->LookAt(look->position());
}

void PlayerController::MovePassenger() {
    const engine::Ref<engine::Transform> door = RefAt(p_EnterPoints, p_EnterPointIndex);
    if (!door || !passengerBody) return;
    // Done once per boarding; otherwise the "Run" trigger would be set again every frame.
    if (!passengerSideDecided) {
        passengerSideDecided = true;
        SetNewCamPoint();
        if (const auto anim = BodyAnimator()) anim->SetTrigger("Run");
        // With the door as parent, the run is simply a move of the local position to zero, and it
        // follows the car if that moves.
        passengerBody->SetParent(door.Get(), true);
    }
    // The passengerSeated test keeps SeatPassenger() from starting a second sitting coroutine
    // while the body is still close to the door.
    if (!passengerSeated &&
        Vector3::Distance(passengerBody->position(), door->position()) < kDoorReach) {
        SeatPassenger();
    }
    // The same step serves both legs: zero is the door while the door is the parent, and the seat
    // after SeatPassenger() has changed the parent. MoveTowards does not overshoot; at speed 3 and
    // 0.02 seconds a step is at most 0.06.
    const Vector3 step = Vector3::MoveTowards(passengerBody->localPosition(), Vector3::zero(),
                                              p_MoveSpeed * engine::Time::deltaTime());
    passengerBody->SetLocalPosition(step);
}

void PlayerController::SeatPassenger() {
    passengerSeated = true;
    // If the seat is missing, the body stays parented to the door, but the coroutine below still
    // starts, so the boarding ends and control returns.
    if (const engine::Ref<engine::Transform> seat = RefAt(p_SitPoints, p_SitPosIndex)) {
        passengerBody->SetParent(seat.Get(), true);
    } else {
        scene_fields::Report(*this, "PlayerController", "no seat point " + std::to_string(p_SitPosIndex));
    }
    if (const auto anim = BodyAnimator()) {
        anim->SetTrigger("Sit");
        anim->SetBool("TaxiNear", false);
    }
    StartCoroutine(PassengerSitting());
}

// Undoes SetNewCamPoint() and the latch. A movePassenger left true would send the next passenger
// running before the camera had reached the side.
void PlayerController::ResetCamData() {
    movePassenger = false;
    camMoveIndex = 0;
    camMoveSpeed = oldCamMoveSpeed;
}

void PlayerController::SetNewCamPoint() {
    camMoveIndex = 2;
    camMoveSpeed = kWalkViewSpeed;
}

// Makes one step per frame, about 90 at 60 frames a second. Frame time drives it, so a delta of 0
// holds the boarding where it is.
engine::Coroutine PlayerController::PassengerSitting() {
    float sitTimer = 0.0f;
    while (sitTimer < kSitDuration) {
        SittingStep(sitTimer);
        engine::Log::Write("Sitting");
        sitTimer += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    FinishSitting();
}

void PlayerController::SittingStep(float sitTimer) {
    const float dt = engine::Time::deltaTime();
    if (sitTimer > kTurnSeatedAfter && passengerBody) {
        passengerBody->SetLocalRotation(
            Quaternion::Lerp(passengerBody->localRotation(), Quaternion::identity(), dt * 2.5f));
    }
    if (sitTimer > kCameraBackAfter && taxiCamera) {
        taxiCamera->SetLocalPosition(Vector3::Lerp(taxiCamera->localPosition(), Vector3::zero(),
                                                   Mathf::Clamp01(camReturnSpeed * dt)));
        taxiCamera->SetLocalRotation(
            Quaternion::Slerp(taxiCamera->localRotation(), Quaternion::identity(), 2.0f * dt));
    }
}

// The "Go" trigger must precede PassengerContacted(false, nullptr), which drops passengerBody and
// with it the animator.
void PlayerController::FinishSitting() {
    if (const auto anim = BodyAnimator()) anim->SetTrigger("Go");
    // Without a sound manager the line is skipped; the boarding must still end.
    if (SoundManager::ins) SoundManager::ins->PlaySFX(SoundManager::ins->clip_HereWeGo);
    PassengerContacted(false, nullptr);
    // The easing in SittingStep() only approaches the rest pose, so the remainder is closed here
    // in one jump.
    if (taxiCamera) {
        taxiCamera->SetLocalPosition(Vector3::zero());
        taxiCamera->SetLocalRotation(Quaternion::identity());
    }
    ResetCamData();
    passengersInTaxi += 1;
    // The count already includes the passenger just seated: with passengersCount at 3, the third
    // boarding starts the ride.
    if (currentLevel && passengersInTaxi >= currentLevel->passengersCount) DropPassenger();
    engine::Log::Write("ContactEnded");
}

// Starts from local zero, wherever the camera is. A duration of 0 or less skips the loop and goes
// straight to the target.
engine::Coroutine PlayerController::LerpPositionCor(Vector3 targetPosition, float duration) {
    float elapsed = 0.0f;
    while (elapsed < duration && taxiCamera) {
        const float t = duration > 0.0f ? Mathf::Clamp01(elapsed / duration) : 1.0f;
        taxiCamera->SetLocalPosition(Vector3::Lerp(Vector3::zero(), targetPosition, t));
        if (passengerBody) taxiCamera->LookAt(passengerBody->position());
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    // The loop's last t is below 1: with duration 1 and frames of 0.3 seconds it ends at 0.9, and
    // this line covers the rest.
    if (taxiCamera) taxiCamera->SetLocalPosition(targetPosition);
}
