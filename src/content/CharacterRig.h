// A person's joints and their animation: the pose of each animator state (idle, wave, walk or
// run, sit, stand up, panic) as the frame's updates leave it, laid on the joints just before the
// animator's IK pass. The IK pass then bends the same joints towards its goals and turns the
// head to its look-at, so the body has one skeleton that both the animation and the IK move.
#pragma once

#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Transform.h"

class CharacterRig : public engine::Behaviour, public engine::AnimatorPoser {
  public:
    // The joints, each a transform whose children are the drawn parts it moves. A limb is upper
    // joint (shoulder, hip), middle joint (elbow, knee) and end joint (wrist, ankle).
    struct Limb {
        engine::Ref<engine::Transform> upper, middle, end;
    };
    engine::Ref<engine::Transform> hips, spine, neck;
    Limb leftArm, rightArm, leftLeg, rightLeg;
    engine::Ref<engine::Animator> animator;
    float phase = 0;  // seconds added to the clock, so that a crowd does not step as one
    float ankleHeight = 0.06f;  // of the ankle joints over the soles

    // The limb that an IK goal moves.
    Limb& LimbFor(engine::AvatarIKGoal goal);
    // Hands the limbs and the neck to the animator's IK pass.
    void GiveJointsToIK();
    // Takes the animator's current state and hands its pose to the animator, to be laid just
    // before this frame's IK pass.
    void LateUpdate() override;
    void LayPose() override;

  private:
    // The pose taken in LateUpdate: the state, the clock and the state's progress.
    std::string poseState;
    float poseTime = 0, poseProgress = 0;
    void PoseState(const std::string& state, float t, float progress);
    void StandOnLowerFoot();
    void PoseArms(const std::string& state, float t, float stride, bool sitting);
};
