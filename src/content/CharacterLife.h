// What keeps the people of a level looking alive, on each character's body: where its eyes and
// hands go (for its HumanIK), and its feet lifting and coming down while it runs.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"

class HumanIK;
namespace engine {
class Animator;
}

// Watches the taxi while it is near, the handle of the door it makes for once close to it, and
// puts a hand on that handle when beside it; seated, it lets the animation be.
class CharacterGaze : public engine::Behaviour {
  public:
    engine::Ref<HumanIK> ik;
    engine::Ref<engine::Animator> animator;
    float watchRange = 30.0f;  // metres within which the taxi is watched
    float doorRange = 5.0f;    // metres within which the door is looked at
    float reach = 1.0f;        // metres from the door within which the hand goes to its handle

    // Before the animation step, so that the IK pass of this frame aims at this frame's places.
    void LateUpdate() override;

  private:
    void Aim(engine::Transform* look, engine::Transform* hand);
};

// Lifts the feet in turn while running, so that each comes down on the ground again.
class Stride : public engine::Behaviour {
  public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Transform> leftFoot, rightFoot;
    float restHeight = 0.06f;
    float lift = 0.18f;
    float stepsPerSecond = 3.0f;

    void LateUpdate() override;
};
