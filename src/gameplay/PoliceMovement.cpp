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
    const float step = moveSpeed * Time::deltaTime();
    // Arrival is the step that lands on the door. Reading the position back is not enough: far
    // from the origin its round trip through the officer's parent can miss the door by more than
    // the engine's equality allows, and the officer would then chase the door for ever.
    const bool arrives = Vector3::Distance(transform()->position(), door) <= step;
    transform()->SetPosition(arrives ? door : Vector3::MoveTowards(transform()->position(), door, step));
    Log::Write("working");
    if (arrives) {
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
    // The door on the officer's own side of the taxi (the sign of its x in the taxi's frame;
    // left is door 0). Which way the officer faces plays no part: an officer turned towards the
    // taxi sees it dead ahead, and reading the taxi's side from the officer would then flip
    // between the doors, or send it round to the far door through the car.
    const float x = players->transform()->InverseTransformPoint(transform()->position()).x;
    if (x < 0.0f)
        index = 0;
    else if (x > 0.0f)
        index = 1;
}

Coroutine PoliceMovement::wait_off() {
    if (enter != 2) co_return;
    co_await WaitForSeconds(time);
    b = 2;
    if (players && players->lookarround) transform()->LookAt(*players->lookarround);
}
