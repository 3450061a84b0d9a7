// Character IK: active, the targeted goals and the head follow their targets at full weight
// while the rest are left alone; inactive, every weight drops to 0 even with targets set.
#include "scene/HumanIK.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/SceneFixture.h"

using engine::AvatarIKGoal;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Sets goals through HumanIK and reads them back from the Animator on the same character, with a
// frame between the two. The controller has its IK pass switched on and a single looping state, so
// the weights and positions seen come from the HumanIK fields a case fills in. One case checks
// what is written while active, the other that switching off undoes it.
class HumanIKTest : public SceneFixture {
protected:
    HumanIKTest() {
        auto controller = std::make_shared<engine::AnimatorController>("Rider");
        controller->AddState("Idle", 1.0f, true);
        controller->ikPass = true;
        auto character = MakeObject("Passenger");
        animator = character->AddComponent<engine::Animator>(controller);
        ik = character->AddComponent<HumanIK>();
    }

    engine::Ref<engine::Transform> Target(const Vector3& position, float yaw) {
        auto go = MakeObject("Target");
        go->transform()->SetPosition(position);
        go->transform()->SetEulerAngles({0.0f, yaw, 0.0f});
        return go->transform();
    }

    // Compares with the target as it is now, so call it after a Step that follows the target's
    // last move. The weights must be exactly 1 after that one frame, which rules out easing them
    // in.
    void ExpectPinned(AvatarIKGoal goal, const engine::Transform& target) {
        const engine::IKGoal& g = animator->Goal(goal);
        EXPECT_EQ(g.positionWeight, 1.0f);
        EXPECT_EQ(g.rotationWeight, 1.0f);
        EXPECT_TRUE(g.position == target.position());
        EXPECT_TRUE(g.rotation == target.rotation());
    }

    engine::Ref<engine::Animator> animator;
    engine::Ref<HumanIK> ik;
};

TEST_F(HumanIKTest, ActivePinsEachTargetedGoalAndTheHeadAndLeavesTheRest) {
    ik->ikActive = true;
    // The yaws of 10, 20 and 30 differ, so a goal that took another limb's target would fail on
    // rotation as well as position.
    ik->rightHandTarget = Target({1, 1, 0}, 10);
    ik->leftHandTarget = Target({-1, 1, 0}, 20);
    ik->rightFootTarget = Target({0.2f, 0, 0}, 30);
    ik->lookObj = Target({0, 2, 5}, 0);
    Step();

    ExpectPinned(AvatarIKGoal::RightHand, *ik->rightHandTarget);
    ExpectPinned(AvatarIKGoal::LeftHand, *ik->leftHandTarget);
    ExpectPinned(AvatarIKGoal::RightFoot, *ik->rightFootTarget);
    // leftFootTarget was never set, so this goal must still hold its zero weights and zero
    // position.
    const engine::IKGoal& untouched = animator->Goal(AvatarIKGoal::LeftFoot);
    EXPECT_EQ(untouched.positionWeight, 0.0f);
    EXPECT_EQ(untouched.rotationWeight, 0.0f);
    EXPECT_TRUE(untouched.position == Vector3::zero());

    const engine::LookAt& look = animator->lookAt();
    EXPECT_EQ(look.weight, 1.0f);
    EXPECT_EQ(look.bodyWeight, 1.0f);
    EXPECT_EQ(look.headWeight, 1.0f);
    // The eyes take no part in the look, while body and head follow at full weight.
    EXPECT_EQ(look.eyesWeight, 0.0f);
    EXPECT_EQ(look.clampWeight, 0.5f);
    EXPECT_TRUE(look.position == Vector3(0, 2, 5));

    // The goals follow targets that move.
    ik->rightHandTarget->SetPosition({3, 3, 3});
    Step();
    // The target now stands at (3, 3, 3). A goal copied only once would still be at (1, 1, 0) and
    // fail here.
    ExpectPinned(AvatarIKGoal::RightHand, *ik->rightHandTarget);
}

TEST_F(HumanIKTest, InactiveClearsEveryWeightEvenWithTargetsSet) {
    ik->ikActive = true;
    ik->rightHandTarget = Target({1, 1, 0}, 0);
    ik->leftHandTarget = Target({-1, 1, 0}, 0);
    ik->rightFootTarget = Target({0.2f, 0, 0}, 0);
    ik->leftFootTarget = Target({-0.2f, 0, 0}, 0);
    ik->lookObj = Target({0, 2, 5}, 0);
    Step();
    // Proves the weights were up first; otherwise the zeros below could pass without anything
    // having been cleared.
    ASSERT_EQ(animator->lookAt().weight, 1.0f);

    // Only the flag changes. The five targets stay assigned, so the zeros cannot come from missing
    // targets.
    ik->ikActive = false;
    Step();
    for (AvatarIKGoal goal : {AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand,
                              AvatarIKGoal::RightFoot, AvatarIKGoal::LeftFoot}) {
        EXPECT_EQ(animator->Goal(goal).positionWeight, 0.0f) << static_cast<int>(goal);
        EXPECT_EQ(animator->Goal(goal).rotationWeight, 0.0f) << static_cast<int>(goal);
    }
    EXPECT_EQ(animator->lookAt().weight, 0.0f);
    EXPECT_EQ(animator->lookAt().bodyWeight, 0.0f);
}

}  // namespace
