// The passenger's exit at its drop-off zone: out of the door on the zone's side, a walk to the
// zone's walk point watched by the camera, then the next ride or the completed level.
#include <string>

#include "gameplay/DropLocation.h"
#include "gameplay/GameManager.h"
#include "gameplay/Gameplay_Ui_Manager.h"
#include "gameplay/PassengerController.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PoliceMovement.h"
#include "gameplay/RefList.h"
#include "menu/SceneFields.h"
#include "platform/animation/Animator.h"
#include "platform/core/Core.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace {
// The walk is cut off after this much walking; the camera returns until the second mark.
constexpr float kWalkLimit = 3.0f;
// Measured on the same clock as the walk. Arriving after 1.2 s leaves the camera about 3.8 s to
// return, while a walk cut off at 3 s leaves about 2 s.
constexpr float kExitLength = 5.0f;
constexpr float kArrivedDistance = 0.1f;

// The upper bound is excluded, so the result is 0 or 1.
int RandomSide() { return Random::Range(0, 2); }

Transform* LastChild(Transform* body) {
    return body && body->childCount() > 0 ? body->GetChild(body->childCount() - 1) : nullptr;
}
}  // namespace

void PassengerController::PassengerExit() {
    if (gameplayUiManager) gameplayUiManager->FadeScreen(true);
    // The body leaves the taxi but keeps its world pose, which the side test on the next line
    // measures from.
    if (Body()) Body()->SetParent(nullptr, true);
    CheckLocationSide();
    // The countdown must end before the walk, or it could run out and fail the level while the
    // passenger is already leaving.
    StopTimer();
    if (p_DropLocation && p_DropLocation->zoneParticle)
        p_DropLocation->zoneParticle->SetActive(false);
    if (passengerAnim) passengerAnim->SetTrigger("EndRide");
    if (multipassengerCheck) SendEscortsOut();
    // A running exit is stopped first, so two coroutines never move the same body and camera or
    // finish the same ride twice.
    if (ExitPassenger_Cor.IsRunning()) StopCoroutine(ExitPassenger_Cor);
    ExitPassenger_Cor = StartCoroutine(ExitPassengerCor());
}

void PassengerController::SendEscortsOut() {
    for (const Ref<GameObject>& officer : police_Character) {
        if (!officer) continue;
        Ref<PoliceMovement> police = officer->GetComponent<PoliceMovement>();
        // The walk target is set before the officer is activated, so code that runs on activation
        // already finds it.
        if (police) police->dropwalk = walkpoint;
        officer->SetActive(true);
        if (!police) continue;
        police->enter = 2;
        police->playerStopCheck = true;
    }
}

void PassengerController::CheckLocationSide() {
    if (!p_DropLocation || !p_DropLocation->dropWalkPos || !Body()) return;
    // The walk point is measured in the body's own space, where the sign of x tells the side. An x
    // of -2.5 selects door and camera view 0, and 1.8 selects 1 for both.
    const float x = Body()->InverseTransformPoint(p_DropLocation->dropWalkPos->position()).x;
    int camIndex = 0;
    if (x < 0.0f) {
        p_ExitPointIndex = 0;
    } else if (x > 0.0f) {
        p_ExitPointIndex = camIndex = 1;
    } else {
        // Straight ahead or behind, neither side is nearer. Door and camera view are drawn
        // separately here, so they may differ.
        p_ExitPointIndex = RandomSide();
        camIndex = RandomSide();
    }
    if (playerController) playerController->camMoveIndex = camIndex;
    if (!multipassengerCheck) return;
    for (const Ref<GameObject>& officer : police_Character) {
        if (!officer) continue;
        if (Ref<PoliceMovement> police = officer->GetComponent<PoliceMovement>())
            police->index = p_ExitPointIndex;
    }
}

Coroutine PassengerController::ExitPassengerCor() {
    Transform* body = Body();
    // WalkStep, CameraReturnStep and FinishExit use these references without testing them again,
    // so they are checked once here. Body() being set also means passengerAnim is set.
    if (!body || !playerController || !p_DropLocation || !p_DropLocation->dropWalkPos) {
        scene_fields::Report(
            *this, "PassengerController",
            "cannot leave the taxi without passengerAnim, a taxi and a drop-off zone");
        co_return;
    }
    co_await WaitForSeconds(0.3f);
    // Read only after the first wait, so CheckLocationSide must have chosen the index before the
    // coroutine starts. With no door at that index the body starts from where it is.
    if (Ref<Transform> door = RefAt(playerController->p_EnterPoints, p_ExitPointIndex)) {
        body->SetPositionAndRotation(door->position(), door->rotation());
    }
    co_await WaitForSeconds(0.3f);
    // Parenting to the walk point with the world pose kept makes local position zero the
    // destination, which is what WalkStep moves towards.
    body->SetParent(p_DropLocation->dropWalkPos.Get(), true);
    passengerAnim->SetTrigger("Idle");
    co_await WaitForSeconds(0.4f);
    passengerAnim->SetTrigger("Run");
    // One clock runs through both loops. The waits before it, 1 s in total, are not counted.
    float exitClock = 0.0f;
    while (!WalkStep(exitClock)) co_await NextFrame();
    while (exitClock < kExitLength) {
        CameraReturnStep(exitClock);
        co_await NextFrame();
    }
    FinishExit();
}

bool PassengerController::WalkStep(float& exitClock) {
    Transform* body = Body();
    Transform* walkTo = p_DropLocation->dropWalkPos.Get();
    const float dt = Time::deltaTime();
    // MoveTowards stops at the target instead of overshooting. At speed 2 and a 0.02 s frame the
    // step is 0.04.
    body->SetLocalPosition(
        Vector3::MoveTowards(body->localPosition(), Vector3::zero(), p_ExitMoveSpeed * dt));
    body->LookAt(*walkTo);
    if (Transform* camera = playerController->taxiCamera.Get()) {
        // The camera covers this share of the remaining distance each frame, so it slows as it
        // gets closer. A speed of 2 and a 0.02 s frame give 0.04; clamping to 1 keeps a long frame
        // from passing the view point.
        const float t = Mathf::Clamp01(playerController->camMoveSpeed * dt);
        if (Ref<Transform> view =
                RefAt(playerController->camPoints, playerController->camMoveIndex)) {
            camera->SetLocalPosition(
                Vector3::Lerp(camera->localPosition(), view->localPosition(), t));
        }
        if (Transform* head = LastChild(body)) camera->LookAt(*head);
    }
    // Arrival is tested in world space. The arriving frame adds nothing to the clock, and reaching
    // the time limit ends the walk in the same way as arriving.
    const bool arrived = Vector3::Distance(body->position(), walkTo->position()) < kArrivedDistance;
    if (!arrived) {
        Log::Write("Walking To DropLocation");
        exitClock += dt;
        if (exitClock < kWalkLimit) return false;
    }
    passengerAnim->SetTrigger("Idle");
    body->LookAt(*playerController->transform());
    return true;
}

void PassengerController::CameraReturnStep(float& exitClock) {
    const float dt = Time::deltaTime();
    if (Transform* camera = playerController->taxiCamera.Get()) {
        const float t = Mathf::Clamp01(playerController->camMoveSpeed * dt);
        // Local zero and the identity rotation are the camera's resting pose under its parent.
        camera->SetLocalPosition(Vector3::Lerp(camera->localPosition(), Vector3::zero(), t));
        camera->SetLocalRotation(Quaternion::Slerp(camera->localRotation(), Quaternion::identity(),
                                                   playerController->camMoveSpeed * dt));
    }
    Log::Write("Camera moving back");
    exitClock += dt;
}

void PassengerController::FinishExit() {
    // The easing only approaches the resting pose, so the camera is set to it exactly before the
    // next ride or the level's end.
    if (Transform* camera = playerController->taxiCamera.Get()) {
        camera->SetLocalPosition(Vector3::zero());
        camera->SetLocalRotation(Quaternion::identity());
    }
    playerController->camMoveIndex = 0;
    p_DropLocation->gameObject()->SetActive(false);
    playerController->droppingPassengerIndex += 1;
    // The index is raised before the test. With two passengers in the taxi, the first exit makes
    // it 1 and starts the next drop; the second makes it 2 and goes on to complete the level.
    if (playerController->droppingPassengerIndex < playerController->passengersInTaxi) {
        playerController->DropPassenger();
        if (playerCarController) playerCarController->SetControl(true);
        Log::Write("Passenger Droppped");
        return;
    }
    // Reached only after the last drop, so the taxi stays occupied between drops, and the only
    // fare handed over here is that of the last passenger.
    playerController->taxiOccupied = false;
    if (gameplayUiManager) gameplayUiManager->LevelEnded(true, p_FairPrice);
    if (GameManager::instace) GameManager::instace->QuestComplete();
    Log::Write("Passenger Droppped");
    Log::Write("Level Complete");
}
