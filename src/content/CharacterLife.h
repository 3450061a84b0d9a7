// What keeps the people of a level looking alive, on each character's body: where its eyes,
// hands and feet go (the targets of its HumanIK), worked out before each frame's IK pass.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"

class CharacterRig;
class HumanIK;
namespace engine {
class Animator;
}

// Watches the taxi while it is near, the handle of the door it makes for once close to it, and
// puts the hand on the door's side on that handle when beside it (the left hand on a door on the
// taxi's left); seated, it lets the animation be.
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
    void Aim(engine::Transform* look, engine::Transform* handle, bool leftSide);
};

// Standing, plants each foot on whatever lies under its hip, so the feet stay on the ground
// while the body breathes and stand level on a kerb; running, the stride moves them; seated,
// the feet's step zones are put away (a seat is no ground to step on).
class FootPlanting : public engine::Behaviour {
  public:
    engine::Ref<HumanIK> ik;
    engine::Ref<engine::Animator> animator;
    engine::Ref<CharacterRig> rig;
    engine::Ref<engine::Transform> leftSpot, rightSpot;  // the feet's targets on the ground

    void LateUpdate() override;

  private:
    bool Plant(engine::Transform& spot, float hipX, engine::RaySensor& sensor);
    void ShowStepZones(bool shown);
    engine::RaySensor leftRay, rightRay;
    bool zonesShown = true;
};

// An officer at a checkpoint: watches the taxi while it is near, raises the hand on the road's
// side to it as it comes, and salutes (right hand at the brow) while the checkpoint salutes.
class CheckpointWatch : public engine::Behaviour {
  public:
    engine::Ref<HumanIK> ik;
    engine::Ref<engine::Animator> checkpoint;  // the checkpoint's own animator ("Salute" state)
    engine::Ref<engine::Transform> signalSpot, saluteSpot;
    float watchRange = 40.0f;   // metres within which the taxi is watched
    float signalRange = 25.0f;  // metres within which the hand goes up to it

    void LateUpdate() override;
};

// Whether any of the IK's targets is set: the IK is on exactly while something is aimed at.
void RefreshIKActive(HumanIK& ik);
