// The taxi's rides: starting each passenger's ride, the guidance arrow, and the trophy run with
// its own countdown, briefcase and money props.
#include <cmath>
#include <string>

#include "gameplay/DropLocation.h"
#include "gameplay/GameManager.h"
#include "gameplay/Gameplay_Ui_Manager.h"
#include "gameplay/Level.h"
#include "gameplay/PassengerController.h"
#include "gameplay/PlayerController.h"
#include "gameplay/RefList.h"
#include "menu/SceneFields.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"

using engine::Mathf;
using engine::Vector3;

namespace {

// The briefcase swings only above this speed (km/h); at it or below the money effect goes.
constexpr float kBriefcaseSpeed = 70.0f;

// Accepts null, so callers can pass an overlay image that may be missing.
void SetObjectActive(engine::Component* component, bool active) {
    if (component) component->gameObject()->SetActive(active);
}

}  // namespace

// Setting ArrowActivated makes Update() aim the arrow from the next frame on. A trophy level then
// uses this class's own countdown, while an ordinary ride starts the passenger's timer and shows
// that passenger's drop zone.
void PlayerController::DropPassenger() {
    taxiOccupied = true;
    ArrowActivated = true;
    if (IsTrophyLevel()) {
        StartTimer();
        return;
    }
    const engine::Ref<PassengerController> passenger = RefAt(currentPassengers, droppingPassengerIndex);
    if (!passenger) {
        scene_fields::Report(*this, "PlayerController",
                             "no passenger " + std::to_string(droppingPassengerIndex) + " to drive");
        return;
    }
    passenger->StartTimer();
    if (passenger->p_DropLocation) passenger->p_DropLocation->gameObject()->SetActive(true);
}

// Runs every frame because the car keeps moving and the arrow must be aimed anew. A trophy level
// points to its first drop location, a ride to the current passenger's; without a target the arrow
// is shown but not turned.
void PlayerController::ActiveArrow() {
    if (!Arrow) return;
    Arrow->gameObject()->SetActive(true);
    engine::Ref<DropLocation> target;
    if (IsTrophyLevel()) {
        target = RefAt(currentLevel->dropLocations, 0);
    } else if (const auto passenger = RefAt(currentPassengers, droppingPassengerIndex)) {
        target = passenger->p_DropLocation;
    }
    if (target) Arrow->LookAt(target->transform()->position(), Vector3::up());
}

void PlayerController::ClearArrowData() {
    // Hiding the arrow is not enough: with the flag still set, the next Update() would show it
    // again.
    ArrowActivated = false;
    if (Arrow) Arrow->gameObject()->SetActive(false);
}

void PlayerController::StartTimer() {
    // Range() leaves out its upper bound, so the draw is 10 or 11 and the countdown 100 or 110
    // seconds.
    baseTimer = 10.0f * static_cast<float>(engine::Random::Range(10, 12));
    engine::Image* timerImage = gameplayUiManager ? gameplayUiManager->timer_img.Get() : nullptr;
    SetObjectActive(timerImage, true);
    timerFillDuration = baseTimer;
    timerFiller = nullptr;
    // The fill image is the second child, so at least two are needed; with fewer, only the digits
    // count down.
    if (timerImage && timerImage->transform()->childCount() > 1) {
        timerFiller = timerImage->transform()->GetChild(1)->GetComponent<engine::Image>();
    }
    lerp = 0.0f;
    timerIsRunning = true;
}

// The frame that crosses zero still draws: 0.01 left minus a frame of 0.02 gives -0.01, shown as
// 0. The next frame then calls TimeRanOut().
void PlayerController::UpdateTimer() {
    if (baseTimer > 0.0f) {
        baseTimer -= engine::Time::deltaTime();
        DisplayTime(baseTimer);
        return;
    }
    TimeRanOut();
}

void PlayerController::TimeRanOut() {
    engine::Log::Write("Time has run out!");
    baseTimer = 0.0f;
    // Clearing this keeps Update() from coming back here and failing the quest again on the next
    // frame.
    timerIsRunning = false;
    if (gameplayUiManager) {
        SetObjectActive(gameplayUiManager->timer_img.Get(), false);
        gameplayUiManager->LevelEnded(false, 0);
    }
    if (GameManager::instace) GameManager::instace->QuestFail();
    engine::Log::Write("Level Failed");
}

void PlayerController::DisplayTime(float timeToDisplay) {
    if (engine::Text* label = gameplayUiManager ? gameplayUiManager->TimerLabel() : nullptr) {
        // Adding 1 before the floor shows the second in progress: 99.4 left reads 100 and 0.5
        // reads 1, so 0 appears only once the time is used up.
        label->SetText(std::to_string(static_cast<long long>(std::floor(timeToDisplay + 1.0f))));
    }
    // lerp is the share of time used, so after 55 of 110 seconds it is 0.5 and the image is half
    // full. The test avoids dividing by zero.
    if (timerFillDuration > 0.0f) lerp += engine::Time::deltaTime() / timerFillDuration;
    if (timerFiller) timerFiller->SetFillAmount(Mathf::Clamp01(1.0f - lerp));
}

// Ends the countdown quietly: unlike TimeRanOut(), it reports no failed level or quest.
void PlayerController::StopTimer() {
    timerIsRunning = false;
    if (gameplayUiManager) SetObjectActive(gameplayUiManager->timer_img.Get(), false);
    baseTimer = 0.0f;
}

// At 70 or below, the money effect is switched off and the briefcase animation stops. Above 70
// only the animation resumes; the money effect is not switched back on here.
void PlayerController::TrophyLevelControl() {
    const float speed = carController ? carController->CurrentSpeed() : 0.0f;
    if (speed > kBriefcaseSpeed) {
        if (briefcaseAnim) briefcaseAnim->SetEnabled(true);
        return;
    }
    if (moneyParticles) moneyParticles->SetActive(false);
    if (briefcaseAnim) briefcaseAnim->SetEnabled(false);
}

void PlayerController::TrophyLevelDeactive() {
    if (carController) carController->SetControl(false);
    // Must be cleared, or Update() would keep calling TrophyLevelControl(), which could enable the
    // briefcase animation again.
    policeChase = false;
    if (briefcaseAnim) briefcaseAnim->SetEnabled(false);
    if (moneyParticles) moneyParticles->SetActive(false);
    StopTimer();
    ClearArrowData();
}

void PlayerController::moveLeft() {
    const engine::Ref<engine::Transform> bodyPoint = RefAt(waypointPasenger, wayPointindex);
    const engine::Ref<engine::Transform> cameraPoint = RefAt(waypointCamera, wayPointindex);
    if (!bodyPoint || !cameraPoint || !passengerBody || !taxiCamera) return;
    const float dt = engine::Time::deltaTime();
    passengerBody->SetLocalPosition(Vector3::MoveTowards(passengerBody->localPosition(),
                                                         bodyPoint->position(), p_MoveSpeed * dt));
    taxiCamera->SetLocalPosition(
        Vector3::Lerp(taxiCamera->position(), cameraPoint->position(), Mathf::Clamp01(dt * 20.0f)));
    taxiCamera->LookAt(passengerBody->position());
    if (passengerBody->position() == bodyPoint->position() &&
        taxiCamera->position() == cameraPoint->position()) {
        wayPointindex += 1;
    }
}
