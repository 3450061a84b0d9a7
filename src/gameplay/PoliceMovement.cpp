// The escorting officer's straight-line walks: to a taxi door at the pick-up, and from the exit
// door towards the passenger's walk point at the drop-off.
#include "gameplay/PoliceMovement.h"

#include "gameplay/PlayerController.h"
#include "gameplay/RefList.h"
#include "platform/animation/Animator.h"
#include "platform/core/Core.h"

using namespace engine;

PoliceMovement::PoliceMovement() = default;
PoliceMovement::~PoliceMovement() = default;

void PoliceMovement::Start() { players = FindObjectOfType<PlayerController>(); }

void PoliceMovement::Update() {
    if (!playerStopCheck || !players) return;
    if (enter == 1)
        BoardingStep();
    else if (enter == 2)
        ExitStep();
}

Transform* PoliceMovement::Door() const { return RefAt(players->p_EnterPoints, index).Get(); }

void PoliceMovement::BoardingStep() {
    if (c == 1) checksides();
    if (anims) anims->SetTrigger("Run");
    Transform* doorPoint = Door();
    if (!doorPoint) return;
    const Vector3 door = doorPoint->position();
    transform()->SetPosition(
        Vector3::MoveTowards(transform()->position(), door, moveSpeed * Time::deltaTime()));
    Log::Write("working");
    if (transform()->position() == door) {
        gameObject()->SetActive(false);
        playerStopCheck = false;
    }
}

void PoliceMovement::ExitStep() {
    if (a == 1) {
        if (Transform* door = Door()) transform()->SetPosition(door->position());
        StartCoroutine(wait_off());
        a = 2;
    }
    if (b != 1) {
        if (anims) anims->SetTrigger("Idle");
        return;
    }
    if (!dropwalk) return;
    transform()->SetPosition(Vector3::MoveTowards(transform()->position(), dropwalk->position(),
                                                  moveSpeed * Time::deltaTime()));
    if (anims) anims->SetTrigger("Run");
    transform()->LookAt(*dropwalk);
}

void PoliceMovement::checksides() {
    const float x = transform()->InverseTransformPoint(players->transform()->position()).x;
    if (x < 0.0f)
        index = 1;
    else if (x > 0.0f)
        index = 0;
}

Coroutine PoliceMovement::wait_off() {
    if (enter != 2) co_return;
    co_await WaitForSeconds(time);
    b = 2;
    if (players && players->lookarround) transform()->LookAt(*players->lookarround);
}
