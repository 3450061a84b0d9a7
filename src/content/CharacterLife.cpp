// Gaze, reach and footing of the level's people.
#include "content/CharacterLife.h"

#include <cmath>
#include <string>

#include "content/CharacterRig.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerController.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "scene/HumanIK.h"

namespace {

// Chooses the HumanIK targets in each behaviour's LateUpdate, from the animator's state name and
// from distances to the current taxi measured on the ground plane. On a rider, CharacterGaze sets
// the look and hand targets while FootPlanting sets the feet of the same HumanIK; a guard gets
// CheckpointWatch in place of the gaze. Each writes only its own targets and clears those that no
// longer apply, then RefreshIKActive recomputes the shared switch from all five.
bool Seated(const engine::Animator& animator) {
    const std::string& state = animator.GetCurrentStateName();
    return state == "Sit" || state == "Panic" || state == "StandUp";
}

bool StandingStill(const engine::Animator& animator) {
    const std::string& state = animator.GetCurrentStateName();
    return state == "Idle" || state == "Wave";
}

// Height is left out, so points at (3, 5, 4) and (0, 0, 0) are 5 m apart.
float Flat(const engine::Vector3& a, const engine::Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The taxi's door nearest to `at`, or none.
engine::Transform* NearestDoor(const PlayerController& taxi, const engine::Vector3& at) {
    engine::Transform* best = nullptr;
    // Empty references are skipped, and of two equally near doors the earlier one in the list
    // stays.
    for (const engine::Ref<engine::Transform>& door : taxi.p_EnterPoints)
        if (door && (!best || Flat(door->position(), at) < Flat(best->position(), at))) best = door.Get();
    return best;
}

// Null without a game manager or a current player, so callers test the result before using it.
engine::Transform* Taxi() {
    GameManager* game = GameManager::instace.Get();
    return game ? game->currentPlayer.Get() : nullptr;
}

}  // namespace

// Looks at all five targets, not just the caller's, so that a gaze letting go does not switch off
// feet that are still planted.
void RefreshIKActive(HumanIK& ik) {
    ik.ikActive = ik.lookObj || ik.rightHandTarget || ik.leftHandTarget || ik.rightFootTarget || ik.leftFootTarget;
}

void CharacterGaze::LateUpdate() {
    engine::Transform* car = Taxi();
    PlayerController* taxi = car ? car->GetComponent<PlayerController>().Get() : nullptr;
    // Leaving has to go through Aim with nulls, or the targets of an earlier frame would go on
    // pulling the head and hand.
    if (!ik || !animator || !taxi || Seated(*animator)) return Aim(nullptr, nullptr, false);
    const engine::Vector3 at = transform()->position();
    engine::Transform* door = NearestDoor(*taxi, at);
    if (!door || Flat(car->position(), at) > watchRange) return Aim(nullptr, nullptr, false);
    const float toDoor = Flat(door->position(), at);
    // A door's first child serves as its handle; a door without children is looked at itself and
    // no hand goes out.
    engine::Transform* handle = door->childCount() > 0 ? door->GetChild(0) : nullptr;
    engine::Transform* doorLook = handle ? handle : door;
    // The side rule of the doors: a door left of the car's centre line is on its left.
    const bool leftSide = car->InverseTransformPoint(door->position()).x < 0;
    // With the default ranges, a door 12 m away leaves the eyes on the car, at 3 m they move to
    // the handle, and at 0.8 m the hand follows.
    Aim(toDoor < doorRange ? doorLook : car, toDoor < reach ? handle : nullptr, leftSide);
}

void CharacterGaze::Aim(engine::Transform* look, engine::Transform* handle, bool leftSide) {
    if (!ik) return;
    ik->lookObj = look;
    // The other hand is cleared in the same call, so a change of side never leaves both hands on
    // handles.
    ik->leftHandTarget = leftSide ? handle : nullptr;
    ik->rightHandTarget = leftSide ? nullptr : handle;
    RefreshIKActive(*ik);
}

void FootPlanting::LateUpdate() {
    if (!ik || !animator || !rig || !leftSpot || !rightSpot) return;
    const bool seated = Seated(*animator);
    ShowStepZones(!seated);
    const bool plant = StandingStill(*animator);
    // The hip joint's x can be used as a body x because the rig keeps the pelvis at x 0 and
    // unturned. When not standing still, the target becomes null and the stride has the foot.
    const bool left = plant && rig->leftLeg.upper && Plant(*leftSpot, rig->leftLeg.upper->localPosition().x, leftRay);
    const bool right = plant && rig->rightLeg.upper && Plant(*rightSpot, rig->rightLeg.upper->localPosition().x, rightRay);
    ik->leftFootTarget = left ? leftSpot.Get() : nullptr;
    ik->rightFootTarget = right ? rightSpot.Get() : nullptr;
    RefreshIKActive(*ik);
}

// The spot on the ground under the hip at `hipX` across the body: cast from a fixed height over
// the body's feet, so a standing body casts the same ray each frame (and reuses the answer).
bool FootPlanting::Plant(engine::Transform& spot, float hipX, engine::RaySensor& sensor) {
    engine::Transform* body = transform();
    const engine::Vector3 from = body->TransformPoint(engine::Vector3(hipX, 1.0f, 0));
    engine::RaycastHit hit;
    // From 1 m up, a 1.5 m ray reaches half a metre below the body's origin. On a miss the spot
    // stays where it was, and the false result clears the foot's target.
    if (!sensor.Cast(from, engine::Vector3::down(), hit, 1.5f, engine::Physics::DefaultRaycastLayers, body)) return false;
    // The target is for the ankle joint, not the sole: ground at 0.15 with an ankle height of 0.06
    // puts it at 0.21.
    spot.SetPosition(hit.point + engine::Vector3::up() * rig->ankleHeight);
    spot.SetRotation(body->rotation());
    return true;
}

void FootPlanting::ShowStepZones(bool shown) {
    // The zones start out active, matching zonesShown, so objects are touched only when sitting
    // down or getting up.
    if (shown == zonesShown) return;
    zonesShown = shown;
    for (const CharacterRig::Limb* leg : {&rig->leftLeg, &rig->rightLeg}) {
        engine::Transform* zone = leg->end ? leg->end->Find("StepZone") : nullptr;
        if (zone && zone->gameObject()->activeSelf() != shown) zone->gameObject()->SetActive(shown);
    }
}

void CheckpointWatch::LateUpdate() {
    if (!ik || !signalSpot || !saluteSpot) return;
    engine::Transform* car = Taxi();
    const bool near = car && Flat(car->position(), transform()->position()) <= watchRange;
    const bool saluting = near && checkpoint && checkpoint->IsInState("Salute");
    // Saluting outranks signalling, so the right hand is never asked for two places.
    const bool signalling = near && !saluting && Flat(car->position(), transform()->position()) <= signalRange;
    // The hand on the side of the road: the checkpoint's centre is the middle of the road.
    const bool roadOnLeft = transform()->parent() &&
                            transform()->InverseTransformPoint(transform()->parent()->position()).x < 0;
    engine::Vector3 up = signalSpot->localPosition();
    // The absolute value comes first so that repeating this each frame cannot flip the side back:
    // 0.3 becomes -0.3 and then stays -0.3.
    up.x = std::fabs(up.x) * (roadOnLeft ? -1.0f : 1.0f);
    signalSpot->SetLocalPosition(up);
    ik->lookObj = near ? car : nullptr;
    ik->rightHandTarget = saluting ? saluteSpot.Get() : (signalling && !roadOnLeft ? signalSpot.Get() : nullptr);
    ik->leftHandTarget = signalling && roadOnLeft ? signalSpot.Get() : nullptr;
    RefreshIKActive(*ik);
}
