// The taxi behaviour on the root of the player's car: passenger boarding with its camera swing,
// the rides to the drop-off zones with the guidance arrow, the trophy run's countdown, and the
// reactions to obstacles and police checkpoints.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Math.h"

namespace engine {
class Animator;
class AudioSource;
class GameObject;
class Image;
class ParticleSystem;
class Text;
class Transform;
class VehicleController;
}  // namespace engine

class CameraShake;
class Gameplay_Ui_Manager;
class Level;
class PassengerController;

class PlayerController : public engine::Behaviour {
public:
    PlayerController();
    ~PlayerController() override;

private:
    engine::Ref<CameraShake> camShake;
    engine::Ref<engine::VehicleController> carController;
    engine::Ref<Level> currentLevel;
    engine::Ref<Gameplay_Ui_Manager> gameplayUiManager;

public:
    // Boarding (and, for the passengers and officers, where to look and which door to use).
    engine::Ref<engine::Transform> lookarround;
    engine::Ref<engine::Transform> police_Enterpoint;
    bool multipassengerChecks = false;
    bool taxiOccupied = false;
    engine::Ref<engine::Transform> taxiCamera;
    engine::RefVector<engine::Transform> camPoints;
    int camMoveIndex = 0;

private:
    float timer = 0.0f;

public:
    float camMoveSpeed = 0.0f;

private:
    float oldCamMoveSpeed = 0.0f;

public:
    float camReturnSpeed = 0.0f;

private:
    bool movePassenger = false;
    bool passengerContact = false;
    engine::Ref<engine::Transform> passengerBody;

public:
    int passengersInTaxi = 0;
    engine::RefVector<engine::Transform> p_EnterPoints;
    int p_EnterPointIndex = 0;

private:
    bool passengerSideDecided = false;

public:
    float p_MoveSpeed = 0.0f;
    engine::RefVector<engine::Transform> p_SitPoints;

private:
    int p_SitPosIndex = 0;
    bool passengerSeated = false;

public:
    // Impacts.
    engine::Ref<engine::ParticleSystem> hitSpark;
    float forceStrength = 0.0f;
    // Rides.
    engine::Ref<engine::Transform> Arrow;
    bool ArrowActivated = false;
    engine::RefVector<engine::Transform> p_DropLocations;
    engine::RefVector<PassengerController> currentPassengers;
    int droppingPassengerIndex = 0;
    engine::RefVector<engine::Transform> waypointPasenger;
    engine::RefVector<engine::Transform> waypointCamera;
    int wayPointindex = 0;
    // Trophy run.
    engine::Ref<engine::GameObject> trophyItems;
    engine::Ref<engine::Animator> briefcaseAnim;
    engine::Ref<engine::GameObject> moneyParticles;
    engine::Ref<engine::GameObject> smokeParticles;
    bool policeChase = false;
    int hitCounter = 0;

private:
    float baseTimer = 0.0f;
    bool timerIsRunning = false;
    float timerFillDuration = 0.0f;
    engine::Ref<engine::Image> timerFiller;
    float lerp = 0.0f;

public:
    // Police checkpoint message and impact sounds.
    engine::Ref<engine::GameObject> policReward;
    engine::Ref<engine::Text> policerewartext;
    engine::Ref<engine::Text> policerewardprice;
    engine::Ref<engine::GameObject> policechase;
    engine::Ref<engine::AudioSource> source;
    std::vector<engine::AudioClipRef> funnySoundclip;

private:
    int indexs = 0;
    bool playing = true;
    engine::CoroutineHandle lerpPosition_Cor;
    // The car's speed as the last physics step began, for the impacts that step reports.
    float speedBeforeStep = 0.0f;

public:
    // Takes the car's controller, the camera and its arrow, the camera shake, the level and
    // the overlay; a trophy level starts its run here.
    void Start() override;
    // Camera swing while boarding, the arrow, the trophy props and the trophy countdown.
    void Update() override;
    // Keeps the speed the car has before the physics step, for that step's impacts.
    void FixedUpdate() override;
    // Obstacles: the fast-impact push, sparks, shake and panic; the comic impact sound.
    void OnCollisionEnter(engine::Collision& collision) override;
    // Police checkpoints: belt fastened pays 200, unfastened fines 200.
    void OnTriggerEnter(engine::Collider& other) override;

    // With true: a waiting passenger whose body is `passBody` starts boarding. With false (the
    // end of a boarding): the boarding flags clear and the car can be driven again.
    void PassengerContacted(bool enabled, engine::Ref<engine::Transform> passBody);

    // Starts the ride of the passenger at `droppingPassengerIndex`, or the trophy run.
    void DropPassenger();
    // Hides the guidance arrow.
    void ClearArrowData();
    // The trophy countdown: 100 or 110 seconds on the overlay's timer image.
    void StartTimer();
    void StopTimer();
    // Ends the trophy run: no control, no chase, no props, no countdown, no arrow. Safe twice.
    void TrophyLevelDeactive();

private:
    void TakeCamera();
    void CheckPassengerSide();
    void CheckPassengerSeats();
    void MovePassengerSeats(bool direction);
    void MoveCamera();
    void MovePassenger();
    void SeatPassenger();
    void LookAtBody();
    engine::Ref<engine::Animator> BodyAnimator() const;
    void ResetCamData();
    void SetNewCamPoint();
    engine::Coroutine PassengerSitting();
    void SittingStep(float sitTimer);
    void FinishSitting();
    // Left for scene wiring (an animation event): nothing in the game starts it.
    engine::Coroutine LerpPositionCor(engine::Vector3 targetPosition, float duration);

    void ActiveArrow();
    void UpdateTimer();
    void TimeRanOut();
    void DisplayTime(float timeToDisplay);
    void TrophyLevelControl();
    // Left for scene wiring: walks body and camera along the waypoints; nothing drives it.
    void moveLeft();

    float ImpactSpeed() const;
    void HitObstacle(engine::Collision& collision);
    void ShowSparks(const engine::Collision& collision);
    void PlayImpactSound();
    int DrawSoundIndex() const;
    void ShowPoliceMessage(const char* message, const char* amount);
    engine::Coroutine panelclose();
    bool IsTrophyLevel() const;
};
