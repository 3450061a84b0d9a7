// A waiting passenger: notices the taxi, starts the pick-up when the taxi stands in its zone,
// takes a drop-off zone, runs its ride countdown and plays its exit at the zone.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Transform.h"

namespace engine {
class Animator;
class Collider;
class Image;
class VehicleController;
}  // namespace engine
class DropLocation;
class Gameplay_Ui_Manager;
class Level;
class PlayerController;

class PassengerController : public engine::Behaviour {
  public:
    PassengerController();
    ~PassengerController() override;

    // Its transform is the passenger's body, which this behaviour moves, turns and re-parents.
    engine::Ref<engine::Animator> passengerAnim;
    engine::Ref<engine::GameObject> pickUpZone;
    engine::Ref<engine::VehicleController> playerCarController;
    engine::Ref<PlayerController> playerController;
    engine::Ref<Level> currentLevel;
    engine::Ref<Gameplay_Ui_Manager> gameplayUiManager;
    bool multipassengerCheck = false;
    // Escorting police characters, each with an animator and a PoliceMovement.
    engine::RefVector<engine::GameObject> police_Character;
    engine::Ref<engine::Transform> walkpoint;
    int _enterpoint = 0;
    bool passengerTriggered = false;
    float playerDistance = 0.0f;
    float range = 0.0f;
    engine::Ref<DropLocation> p_DropLocation;
    int p_ExitPointIndex = 0;
    float p_ExitMoveSpeed = 0.0f;
    int p_FairPrice = 0;
    bool timerIsRunning = false;
    float baseTimer = 0.0f;
    float timerFillDuration = 0.0f;
    engine::Ref<engine::Image> timerFiller;
    float lerp = 0.0f;
    engine::CoroutineHandle ExitPassenger_Cor;

    // Finds the taxi, its vehicle controller, the level and the overlay.
    void Start() override;
    // Reacts to the taxi until picked up, then steps the ride countdown while it runs.
    void Update() override;
    // The pick-up test, for as long as the taxi stays in the passenger's trigger.
    void OnTriggerStay(engine::Collider& other) override;

    // Called by the drop-off zone once the taxi has stopped in it: starts the exit.
    void PassengerExit();
    // The ride countdown of 100 to 130 s, shown on the overlay's timer image.
    void StartTimer();
    // Stops and hides the countdown.
    void StopTimer();

  private:
    void CheckPlayerDistance();
    void SetTaxiNear(bool near);
    void PickUp();
    void PickAnyLocation();
    void CheckLocationSide();
    void UpdateTimer();
    void DisplayTime(float timeToDisplay);
    void SendEscortsOut();
    engine::Coroutine ExitPassengerCor();
    bool WalkStep(float& exitClock);
    void CameraReturnStep(float& exitClock);
    void FinishExit();
    engine::Transform* Body() const;
};
