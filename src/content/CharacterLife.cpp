// Gaze, reach and stride of the level's people.
#include "content/CharacterLife.h"

#include <cmath>
#include <string>

#include "gameplay/GameManager.h"
#include "gameplay/PlayerController.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "scene/HumanIK.h"

namespace {

bool Seated(const engine::Animator& animator) {
    const std::string& state = animator.GetCurrentStateName();
    return state == "Sit" || state == "Panic" || state == "StandUp";
}

float Flat(const engine::Vector3& a, const engine::Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The taxi's door nearest to `at`, or none.
engine::Transform* NearestDoor(const PlayerController& taxi, const engine::Vector3& at) {
    engine::Transform* best = nullptr;
    for (const engine::Ref<engine::Transform>& door : taxi.p_EnterPoints)
        if (door && (!best || Flat(door->position(), at) < Flat(best->position(), at))) best = door.Get();
    return best;
}

}  // namespace

void CharacterGaze::LateUpdate() {
    GameManager* game = GameManager::instace.Get();
    engine::Transform* car = game ? game->currentPlayer.Get() : nullptr;
    PlayerController* taxi = car ? car->GetComponent<PlayerController>().Get() : nullptr;
    if (!ik || !animator || !taxi || Seated(*animator)) return Aim(nullptr, nullptr);
    const engine::Vector3 at = transform()->position();
    engine::Transform* door = NearestDoor(*taxi, at);
    if (!door || Flat(car->position(), at) > watchRange) return Aim(nullptr, nullptr);
    const float toDoor = Flat(door->position(), at);
    engine::Transform* handle = door->childCount() > 0 ? door->GetChild(0) : nullptr;
    engine::Transform* doorLook = handle ? handle : door;
    Aim(toDoor < doorRange ? doorLook : car, toDoor < reach ? handle : nullptr);
}

void CharacterGaze::Aim(engine::Transform* look, engine::Transform* hand) {
    if (!ik) return;
    ik->ikActive = look || hand;
    ik->lookObj = look;
    ik->rightHandTarget = hand;
}

// Seated, the feet are put away: a seat is no ground to step on.
void Stride::LateUpdate() {
    if (!animator || !leftFoot || !rightFoot) return;
    const bool standing = !Seated(*animator);
    if (leftFoot->gameObject()->activeSelf() != standing) {
        leftFoot->gameObject()->SetActive(standing);
        rightFoot->gameObject()->SetActive(standing);
    }
    const bool running = animator->GetCurrentStateName() == "Run";
    const float phase = static_cast<float>(engine::Time::timeAsDouble()) * stepsPerSecond * 3.14159265f;
    const float left = running ? std::max(0.0f, std::sin(phase)) * lift : 0.0f;
    const float right = running ? std::max(0.0f, -std::sin(phase)) * lift : 0.0f;
    for (auto [foot, up] : {std::pair{leftFoot.Get(), left}, std::pair{rightFoot.Get(), right}}) {
        engine::Vector3 p = foot->localPosition();
        p.y = restHeight + up;
        foot->SetLocalPosition(p);
    }
}
