// The taxi's contacts: fast obstacle impacts (push, sparks, shake, panic), the comic impact
// sounds, and the police checkpoint that pays or fines 200 coins by the seat belt.
#include <algorithm>
#include <string>

#include "data/GlobalData.h"
#include "gameplay/CameraShake.h"
#include "gameplay/GameManager.h"
#include "gameplay/Level.h"
#include "gameplay/PassengerController.h"
#include "gameplay/PlayerController.h"
#include "gameplay/RefList.h"
#include "menu/SceneFields.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/core/Saturating.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// Only impacts above this speed (km/h) knock an obstacle away.
constexpr float kImpactSpeed = 80.0f;
constexpr float kShakeDuration = 0.1f;
constexpr float kShakeMagnitude = 0.2f;
constexpr int kCheckpointCoins = 200;
constexpr float kPanelSeconds = 2.0f;

// Prefers the body the contact reports and falls back to one on the object itself; the result may
// be null. The collision's gameObject must be set, which OnCollisionEnter() checks first.
engine::Rigidbody* BodyOf(const engine::Collision& collision) {
    if (collision.rigidbody) return collision.rigidbody;
    return collision.gameObject->GetComponent<engine::Rigidbody>().Get();
}

}  // namespace

void PlayerController::FixedUpdate() {
    speedBeforeStep = carController ? carController->CurrentSpeed() : 0.0f;
}

float PlayerController::ImpactSpeed() const {
    // By the time the contact is reported the step has already stopped the car against the
    // obstacle, so the speed it came in with is the one read before the step.
    const float now = carController ? carController->CurrentSpeed() : 0.0f;
    // Example: a car that came in at 95 and is down to 20 after the contact still counts as 95,
    // above the limit of 80.
    return std::max(now, speedBeforeStep);
}

// An obstacle makes a sound at any speed but is knocked away only above 80, not at exactly 80; an
// object tagged "sound" only makes the sound.
void PlayerController::OnCollisionEnter(engine::Collision& collision) {
    if (!collision.gameObject) return;
    const engine::GameObject& other = *collision.gameObject;
    const bool obstacle = other.CompareTag("Obstacle");
    if (obstacle && ImpactSpeed() > kImpactSpeed) HitObstacle(collision);
    if (obstacle || other.CompareTag("sound")) PlayImpactSound();
}

void PlayerController::HitObstacle(engine::Collision& collision) {
    engine::Rigidbody* body = BodyOf(collision);
    if (body) {
        // A kinematic body does not respond to forces, so this has to come before AddForce()
        // below.
        body->SetIsKinematic(false);
    } else {
        scene_fields::Report(*this, "PlayerController", "obstacle '" + collision.gameObject->name() +
                                                            "' has no rigid body to push");
    }
    ShowSparks(collision);
    if (body) {
        // The direction has length 1, so the push depends on forceStrength alone and not on the
        // distance between the two centres or on the impact speed.
        const Vector3 direction =
            (collision.gameObject->transform()->position() - transform()->position()).normalized();
        body->AddForce(direction * forceStrength, engine::ForceMode::Impulse);
    }
    // Without a camera shake in the scene the impact goes on unshaken.
    if (camShake) StartCoroutine(camShake->Shake(kShakeDuration, kShakeMagnitude));
    // DropPassenger() sets taxiOccupied for a trophy run too, where nobody rides along, hence the
    // second test.
    if (taxiOccupied && !IsTrophyLevel()) {
        const auto passenger = RefAt(currentPassengers, droppingPassengerIndex);
        if (passenger && passenger->passengerAnim) passenger->passengerAnim->SetTrigger("Panic");
    }
    engine::Log::Write("Hitted");
}

void PlayerController::ShowSparks(const engine::Collision& collision) {
    // At least one contact is required because the sparks are placed at contacts[0].
    if (!hitSpark || collision.contactCount <= 0) return;
    hitSpark->transform()->SetPositionAndRotation(collision.contacts[0].point, Quaternion::identity());
    hitSpark->gameObject()->SetActive(true);
    hitSpark->Play();
}

// Here `playing` means that the next hit may sound. A hit that plays clears it, and hits during
// the clip stay silent. A hit that finds the source quiet sets it again and draws the index for
// the following hit.
void PlayerController::PlayImpactSound() {
    if (!source) return;
    if (playing) {
        const int index = indexs;
        if (index >= 0 && static_cast<std::size_t>(index) < funnySoundclip.size()) {
            source->PlayOneShot(funnySoundclip[static_cast<std::size_t>(index)], 1.0f);
        }
        playing = false;
    }
    if (!source->isPlaying()) {
        playing = true;
        indexs = DrawSoundIndex();
    }
}

// The size is cast before the subtraction, so an empty list gives a bound of -1 and not a huge
// unsigned number; PlayImpactSound() checks the index again before using it.
int PlayerController::DrawSoundIndex() const {
    // The upper bound leaves the last clip out; a list of one gives 0.
    return engine::Random::Range(0, static_cast<int>(funnySoundclip.size()) - 1);
}

// Without a game manager the belt state is unknown, so nothing is paid or fined. Otherwise 500
// coins become 700 with the belt fastened and 300 without it, and the checkpoint's animation plays
// in both cases.
void PlayerController::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("police")) return;
    if (!GameManager::instace) return;
    const engine::Ref<engine::Animator> checkpoint = other.GetComponent<engine::Animator>();
    if (GameManager::instace->seatbelt) {
        GlobalData::Coins(engine::SaturatingAdd(GlobalData::Coins(), kCheckpointCoins));
        ShowPoliceMessage("Well Done You Earn", "+200");
    } else {
        if (IsTrophyLevel()) {
            // IsTrophyLevel() is true only with a level present, so currentLevel needs no test of
            // its own here.
            if (currentLevel->policeAI) currentLevel->policeAI->SetActive(true);
            if (policechase) policechase->SetActive(true);
        }
        GlobalData::Coins(engine::SaturatingSubtract(GlobalData::Coins(), kCheckpointCoins));
        ShowPoliceMessage("Violation of security", "-200");
    }
    if (checkpoint) checkpoint->SetBool("RewardPolanim", true);
}

void PlayerController::ShowPoliceMessage(const char* message, const char* amount) {
    if (policerewartext) policerewartext->SetText(message);
    if (policerewardprice) policerewardprice->SetText(amount);
    if (policReward) policReward->SetActive(true);
    StartCoroutine(panelclose());
}

// Waits two seconds, then hides the message. In a trophy level it also hides the chase object that
// an unfastened belt switched on, but leaves policeAI active.
engine::Coroutine PlayerController::panelclose() {
    co_await engine::WaitForSeconds(kPanelSeconds);
    if (policReward) policReward->SetActive(false);
    if (IsTrophyLevel() && policechase) policechase->SetActive(false);
}
