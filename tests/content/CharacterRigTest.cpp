// People's jointed bodies: the joints the IK drives are there, each state moves them as it
// should (a run swings the legs in turn, sitting folds them, a wave lifts the hand over the
// head), and an IK goal set in the animator's IK pass bends the same joints onto its target.
#include "content/CharacterRig.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "content/Animators.h"
#include "content/Characters.h"
#include "support/SceneFixture.h"

namespace {

using engine::Vector3;

class CharacterRigTest : public SceneFixture {
protected:
    CharacterRigTest() {
        person = MakeCharacter("Body", MakeObject("Place")->transform(), engine::Color(0.8f, 0.3f, 0.2f));
        rig = person.body->GetComponent<CharacterRig>();
    }
    // The lowest and highest forward (z) place of a foot over one second of play.
    std::pair<float, float> FootSweep(const CharacterRig::Limb& leg) {
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 60; ++i) {
            Step();
            float z = leg.end->position().z;
            lo = std::min(lo, z), hi = std::max(hi, z);
        }
        return {lo, hi};
    }
    Character person;
    engine::Ref<CharacterRig> rig;
};

// Holds the right hand's goal on `target` during every IK pass.
class Reacher : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;
    Vector3 target;
    void OnAnimatorIK(int) override {
        animator->SetIKPositionWeight(engine::AvatarIKGoal::RightHand, 1);
        animator->SetIKPosition(engine::AvatarIKGoal::RightHand, target);
    }
};

}  // namespace

TEST_F(CharacterRigTest, TheBodyHasEveryJointTheIkDrivesWithFeetOnTheGround) {
    ASSERT_TRUE(rig && rig->hips && rig->spine && rig->neck);
    for (CharacterRig::Limb* limb : {&rig->leftArm, &rig->rightArm, &rig->leftLeg, &rig->rightLeg})
        ASSERT_TRUE(limb->upper && limb->middle && limb->end);
    Step(2);
    // The ankles stand a shoe's height over the ground.
    EXPECT_NEAR(rig->leftLeg.end->position().y, 0.06f, 0.02f);
    EXPECT_NEAR(rig->rightLeg.end->position().y, 0.06f, 0.02f);
    EXPECT_GT(rig->neck->position().y, 1.4f);
    EXPECT_LT(rig->leftArm.end->position().x, 0) << "the left hand is on the right";
    EXPECT_EQ(&rig->LimbFor(engine::AvatarIKGoal::RightFoot), &rig->rightLeg);
    // The camera's look-at point stays the body's last child.
    engine::Transform* body = person.body->transform();
    EXPECT_EQ(body->GetChild(body->childCount() - 1)->gameObject()->name(), "Head");
}

TEST_F(CharacterRigTest, StandingStillTheFeetStayAndRunningTheySwingInTurn) {
    Step(2);
    auto still = FootSweep(rig->leftLeg);
    EXPECT_LT(still.second - still.first, 0.02f);
    person.animator->SetTrigger("Run");
    Step(2);
    auto left = FootSweep(rig->leftLeg);
    EXPECT_GT(left.second - left.first, 0.4f) << "the legs do not swing";
    // Opposite legs: when the left foot is ahead the right one is behind.
    Step(9);
    Vector3 lf = person.body->transform()->InverseTransformPoint(rig->leftLeg.end->position());
    Vector3 rf = person.body->transform()->InverseTransformPoint(rig->rightLeg.end->position());
    EXPECT_LT(lf.z * rf.z, 0.0f) << "both feet on one side of the body";
    Vector3 neck = person.body->transform()->InverseTransformPoint(rig->neck->position());
    EXPECT_GT(neck.z, 0.08f) << "the runner does not lean into the run";
}

TEST_F(CharacterRigTest, SittingFoldsTheLegsAndWavingLiftsTheHandOverTheHead) {
    person.animator->SetTrigger("Sit");
    Step(3);
    engine::Transform* body = person.body->transform();
    Vector3 hip = body->InverseTransformPoint(rig->leftLeg.upper->position());
    Vector3 knee = body->InverseTransformPoint(rig->leftLeg.middle->position());
    EXPECT_LT(hip.y, 0.1f) << "sitting on nothing";
    EXPECT_NEAR(knee.y, hip.y, 0.1f) << "the thigh is not level";
    EXPECT_GT(std::fabs(knee.z - hip.z), 0.35f);
    person.animator->SetTrigger("Idle");
    person.animator->SetBool("TaxiNear", true);
    Step(3);
    ASSERT_EQ(person.animator->GetCurrentStateName(), "Wave");
    EXPECT_GT(rig->rightArm.end->position().y, rig->neck->position().y + 0.2f);
    EXPECT_LT(rig->leftArm.end->position().y, rig->neck->position().y);
}

TEST_F(CharacterRigTest, AnIkGoalPutsTheHandOnItsTarget) {
    engine::Ref<Reacher> reacher = person.body->AddComponent<Reacher>();
    reacher->animator = person.animator;
    // In front of the right shoulder, within reach, and then out of reach.
    reacher->target = Vector3(0.3f, 1.2f, 0.35f);
    Step(3);
    EXPECT_LT(Vector3::Distance(rig->rightArm.end->position(), reacher->target), 0.03f);
    reacher->target = Vector3(0.3f, 1.2f, 3.0f);
    Step(3);
    Vector3 shoulder = rig->rightArm.upper->position(), hand = rig->rightArm.end->position();
    EXPECT_GT((hand - shoulder).normalized().z, 0.9f) << "the arm does not point at a goal out of reach";
}
