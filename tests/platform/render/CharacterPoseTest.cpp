// Characters are drawn in the pose of their animator's state: standing parts as they are,
// sitting ones lowered with the legs forward, running ones leaning into the run.
#include "platform/window/CharacterPose.h"

#include <gtest/gtest.h>

#include "content/Characters.h"
#include "platform/animation/Animator.h"
#include "platform/core/Core.h"
#include "support/SceneFixture.h"

namespace {

class CharacterPoseTest : public SceneFixture {
protected:
    engine::Vector3 Drawn(const char* part) {
        engine::Transform* t = person.body->transform()->Find(part);
        return engine::gl::PosedWorld(*t).MultiplyPoint3x4(engine::Vector3::zero());
    }
    engine::Vector3 Placed(const char* part) { return person.body->transform()->Find(part)->position(); }
    void Enter(const char* trigger) {
        person.animator->SetTrigger(trigger);
        Step(3);
    }

    Character person = MakeCharacter("Passenger", nullptr, engine::Color(1, 0, 0));
};

TEST_F(CharacterPoseTest, StandingPartsAreDrawnWhereTheyAre) {
    Step(2);
    ASSERT_EQ(person.animator->GetCurrentStateName(), "Idle");
    EXPECT_LT(engine::Vector3::Distance(Drawn("Torso"), Placed("Torso")), 1e-4f);
}

TEST_F(CharacterPoseTest, SittingLowersTheBodyAndSwingsTheLegsForward) {
    Enter("Sit");
    ASSERT_EQ(person.animator->GetCurrentStateName(), "Sit");
    EXPECT_NEAR(Drawn("Torso").y, Placed("Torso").y - 0.45f, 1e-3f);
    engine::Vector3 forward = person.body->transform()->forward();
    EXPECT_GT(engine::Vector3::Dot(Drawn("Legs") - Placed("Legs"), forward), 0.3f);
}

TEST_F(CharacterPoseTest, RunningLeansTheHeadForward) {
    Enter("Run");
    ASSERT_EQ(person.animator->GetCurrentStateName(), "Run");
    engine::Vector3 forward = person.body->transform()->forward();
    EXPECT_GT(engine::Vector3::Dot(Drawn("Neck/Face") - Placed("Neck/Face"), forward), 0.1f);
}

// Parts that hang from joints (a hand under its elbow and shoulder) are drawn where the joints
// put them, the IK pass's bend included, and move with the body's pose like the rest.
TEST_F(CharacterPoseTest, PartsOnJointsAreDrawnWhereTheJointsPutThemAndSitWithTheBody) {
    const char* palm = "RightShoulder/RightElbow/RightHand/RightPalm";
    Step(2);
    person.body->transform()->Find("RightShoulder")->SetLocalRotation(engine::Quaternion::Euler(-90, 0, 0));
    EXPECT_LT(engine::Vector3::Distance(Drawn(palm), Placed(palm)), 1e-4f);
    EXPECT_GT(Placed(palm).z, 0.5f) << "the raised arm points forward";
    Enter("Sit");
    EXPECT_NEAR(Drawn(palm).y, Placed(palm).y - 0.45f, 1e-3f);
}

}  // namespace
