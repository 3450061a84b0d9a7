// An escorting police officer: runs to a taxi door and vanishes into the car with its passenger,
// and at the drop-off reappears at the exit door, runs towards the walk point, then stands idle.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Transform.h"

namespace engine {
class Animator;
}
class PlayerController;

class PoliceMovement : public engine::Behaviour {
  public:
    PoliceMovement();
    ~PoliceMovement() override;

    engine::Ref<engine::Animator> anims;
    // Movement is on; set by the passenger, cleared when the officer reaches the door.
    bool playerStopCheck = false;

  private:
    engine::Ref<PlayerController> players;

  public:
    float moveSpeed = 0.0f;
    // The taxi door used: 0 left, 1 right.
    int index = 0;
    float time = 2.0f;
    float set_offobject_time = 2.0f;
    engine::Ref<engine::Transform> dropwalk;
    // Phase: 1 boarding walk, 2 exit walk.
    int enter = 1;
    int a = 1;
    int b = 1;
    // While 1, the door is chosen again on every frame of the boarding walk, from the side on
    // which the officer sees the taxi. An officer that faces the taxi (a passenger whose range
    // reaches the taxi turns its escorts so) sees it straight ahead and zigzags between the two
    // doors towards the car's centre without reaching either; such officers want 0 here.
    int c = 1;

    // Takes the first taxi in the scene.
    void Start() override;
    // One step of the walk in or out while movement is on.
    void Update() override;

  private:
    void BoardingStep();
    void ExitStep();
    void checksides();
    engine::Coroutine wait_off();
    engine::Transform* Door() const;
};
