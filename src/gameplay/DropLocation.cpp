// The drop-off zone's arrival test: the occupied taxi standing still inside the zone ends the ride.
#include "gameplay/DropLocation.h"

#include "gameplay/GameManager.h"
#include "gameplay/Level.h"
#include "gameplay/PassengerController.h"
#include "gameplay/PlayerController.h"
#include "hud/Quest.h"
#include "menu/SceneFields.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace {
// The taxi counts as standing still at or below this speed (km/h).
constexpr float kStandingSpeed = 0.2f;
}  // namespace

DropLocation::DropLocation() = default;
DropLocation::~DropLocation() = default;

void DropLocation::Start() {
    const Ref<GameManager>& manager = GameManager::instace;
    if (manager && manager->currentPlayer) {
        playerCarController = manager->currentPlayer->GetComponent<VehicleController>();
        playerController = manager->currentPlayer->GetComponent<PlayerController>();
    }
    if (manager && manager->currentQuest)
        currentLevel = manager->currentQuest->GetComponent<Level>();
    if (transform()->childCount() < 2) {
        scene_fields::Report(*this, "DropLocation",
                             "needs its walk point as child 0 and its marker as child 1");
        return;
    }
    dropWalkPos = transform()->GetChild(0);
    zoneParticle = transform()->GetChild(1)->gameObject();
}

void DropLocation::OnTriggerStay(Collider& other) {
    if (TaxiStoppedHere(other)) Arrive();
}

bool DropLocation::TaxiStoppedHere(Collider& other) const {
    if (!other.transform()->root()->CompareTag("Player")) return false;
    if (!playerController || !playerCarController) return false;
    if (!playerController->taxiOccupied || locationReached) return false;
    return playerCarController->CurrentSpeed() <= kStandingSpeed;
}

void DropLocation::Arrive() {
    locationReached = true;
    playerCarController->SetControl(false);
    locationPicked = false;
    if (currentLevel && currentLevel->trophyLevel) {
        playerController->TrophyLevelDeactive();
        if (GameManager::instace) GameManager::instace->QuestComplete();
        Log::Write("Trophy Level Complete");
    } else if (currentPassengerController) {
        currentPassengerController->PassengerExit();
    }
    playerController->ClearArrowData();
    Log::Write("Location Reached");
}
