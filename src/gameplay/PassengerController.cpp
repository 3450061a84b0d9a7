// The passenger's reaction to the taxi, its pick-up, its drop-off zone and its ride countdown.
#include "gameplay/PassengerController.h"

#include <cmath>
#include <string>

#include "gameplay/DropLocation.h"
#include "gameplay/GameManager.h"
#include "gameplay/Gameplay_Ui_Manager.h"
#include "gameplay/Level.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PoliceMovement.h"
#include "gameplay/RefList.h"
#include "hud/Quest.h"
#include "menu/SceneFields.h"
#include "platform/animation/Animator.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace {
// The taxi counts as standing still at or below this speed (km/h).
constexpr float kStandingSpeed = 0.2f;

// An empty character gives an empty reference, so callers need to test only the result.
Ref<Animator> AnimatorOf(const Ref<GameObject>& character) {
    return character ? character->GetComponentInChildren<Animator>(true) : Ref<Animator>();
}
}  // namespace

// The full fare of 200 replaces the header's default of 0. FinishExit passes it on whole, and a
// ride that runs out of time passes on half.
PassengerController::PassengerController() : p_FairPrice(200) {}
PassengerController::~PassengerController() = default;

void PassengerController::Start() {
    // Without a manager or a car both taxi references stay empty. The distance check and the
    // trigger test then return early, so this passenger is not picked up.
    const Ref<GameManager>& manager = GameManager::instace;
    if (manager && manager->currentPlayer) {
        playerCarController = manager->currentPlayer->GetComponent<VehicleController>();
        playerController = manager->currentPlayer->GetComponent<PlayerController>();
    }
    if (manager && manager->currentQuest)
        currentLevel = manager->currentQuest->GetComponent<Level>();
    gameplayUiManager = FindObjectOfType<Gameplay_Ui_Manager>();
}

void PassengerController::Update() {
    if (!passengerTriggered) CheckPlayerDistance();
    if (timerIsRunning) UpdateTimer();
}

Transform* PassengerController::Body() const {
    return passengerAnim ? passengerAnim->transform() : nullptr;
}

void PassengerController::SetTaxiNear(bool near) {
    if (passengerAnim) passengerAnim->SetBool("TaxiNear", near);
    if (!multipassengerCheck) return;
    for (const Ref<GameObject>& officer : police_Character) {
        if (Ref<Animator> anim = AnimatorOf(officer)) anim->SetBool("TaxiNear", near);
    }
}

void PassengerController::CheckPlayerDistance() {
    if (!playerController) return;
    playerDistance =
        Vector3::Distance(transform()->position(), playerController->transform()->position());
    // Written as a negated comparison so that a distance that is not a number also counts as out
    // of range. While the taxi is occupied, waiting passengers drop their reaction even when it is
    // close.
    if (!(playerDistance < range) || playerController->taxiOccupied) {
        SetTaxiNear(false);
        return;
    }
    SetTaxiNear(true);
    Transform* look = playerController->lookarround ? playerController->lookarround.Get() : nullptr;
    if (look && Body()) Body()->LookAt(*look);
    if (look && multipassengerCheck) {
        for (const Ref<GameObject>& officer : police_Character) {
            if (officer) officer->transform()->LookAt(*look);
        }
    }
    Log::Write("Player is in Range");
}

void PassengerController::OnTriggerStay(Collider& other) {
    // The collider may belong to a part of the car, so the tag is read from the top of its
    // hierarchy.
    if (!other.transform()->root()->CompareTag("Player")) return;
    if (!playerController || !playerCarController) return;
    if (playerController->taxiOccupied || passengerTriggered) return;
    // This callback repeats while the taxi is in the trigger, so a taxi that rolls in at speed is
    // picked up later, once it has slowed to 0.2 km/h or less.
    if (playerCarController->CurrentSpeed() > kStandingSpeed) return;
    PickUp();
}

void PassengerController::PickUp() {
    // Set first, because it is what stops later trigger callbacks from starting a second pick-up
    // and Update from checking the distance.
    passengerTriggered = true;
    playerCarController->SetControl(false);
    if (pickUpZone) pickUpZone->SetActive(false);
    playerController->PassengerContacted(true, Body());
    if (multipassengerCheck) {
        for (const Ref<GameObject>& officer : police_Character) {
            if (!officer) continue;
            if (Ref<PoliceMovement> police = officer->GetComponent<PoliceMovement>())
                police->playerStopCheck = true;
        }
    }
    PickAnyLocation();
    Log::Write("Contacted Passenger");
}

void PassengerController::PickAnyLocation() {
    const Ref<GameManager>& manager = GameManager::instace;
    if (!manager || !currentLevel) return;
    // pick is shared by all passengers: the first takes zone 0 and raises it to 1, so the next
    // takes zone 1. The index is valid only after Level::Start has filled dropLocations. When no
    // zone is found, pick is not raised and neither of the taxi's lists grows.
    p_DropLocation = RefAt(currentLevel->dropLocations, manager->pick);
    if (!p_DropLocation) {
        // A level with fewer zones than passengers: this passenger rides with no zone to go to.
        scene_fields::Report(
            *this, "PassengerController",
            "the level has no drop-off zone at index " + std::to_string(manager->pick));
        return;
    }
    p_DropLocation->locationPicked = true;
    // The escorts walk to where this passenger really goes: the zone taken here, which need
    // not be the zone the level placed beside the passenger.
    if (multipassengerCheck && p_DropLocation->dropWalkPos) walkpoint = p_DropLocation->dropWalkPos;
    // The zone and the passenger are appended in the same call, so each append here adds one entry
    // to both of the taxi's lists.
    playerController->p_DropLocations.push_back(Ref<Transform>(p_DropLocation->transform()));
    p_DropLocation->currentPassengerController = Ref<PassengerController>(this);
    playerController->currentPassengers.push_back(Ref<PassengerController>(this));
    manager->pick += 1;
}

void PassengerController::StartTimer() {
    // The draw of 10 to 13 is scaled to 100 to 130 s, so 11.5 gives 115 s. baseTimer counts down
    // while timerFillDuration keeps the full length for the filler.
    const float length = Random::Range(10.0f, 13.0f) * 10.0f;
    baseTimer = length;
    timerFillDuration = length;
    if (gameplayUiManager) {
        if (gameplayUiManager->timer_img)
            gameplayUiManager->timer_img->gameObject()->SetActive(true);
        // Taken when the ride starts rather than in Start, because the overlay finds its filler in
        // its own Start, which may run after this one.
        timerFiller = gameplayUiManager->timerFiller_img;
    }
    lerp = 0.0f;
    timerIsRunning = true;
}

void PassengerController::StopTimer() {
    timerIsRunning = false;
    if (gameplayUiManager && gameplayUiManager->timer_img)
        gameplayUiManager->timer_img->gameObject()->SetActive(false);
    baseTimer = 0.0f;
}

void PassengerController::UpdateTimer() {
    // The last step may go below zero, and the ride fails on the following frame. With 0.01 s left
    // and a 0.02 s frame, the label shows 0 first and the failure comes one frame later.
    if (baseTimer > 0.0f) {
        baseTimer -= Time::deltaTime();
        DisplayTime(baseTimer);
        return;
    }
    Log::Write("Time has run out!");
    // Stopping first clears timerIsRunning, so this branch runs once per countdown. Otherwise
    // LevelEnded would add the half fare, 100 of 200, again each frame.
    StopTimer();
    if (gameplayUiManager) gameplayUiManager->LevelEnded(false, p_FairPrice / 2);
    if (GameManager::instace) GameManager::instace->QuestFail();
    Log::Write("Level Failed");
}

void PassengerController::DisplayTime(float timeToDisplay) {
    if (Text* label = gameplayUiManager ? gameplayUiManager->TimerLabel() : nullptr) {
        // Adding 1 before rounding down shows the second in progress: 4.2 is shown as 5 and 0.5 as
        // 1.
        label->SetText(std::to_string(static_cast<long>(std::floor(timeToDisplay + 1.0f))));
    }
    // lerp is the share of the ride already used. Of a 115 s ride, 23 s make 0.2, which leaves the
    // filler at 0.8.
    lerp += Time::deltaTime() / timerFillDuration;
    if (timerFiller) timerFiller->SetFillAmount(Mathf::Lerp(1.0f, 0.0f, lerp));
}
