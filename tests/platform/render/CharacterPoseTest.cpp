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
    EXPECT_GT(engine::Vector3::Dot(Drawn("Face") - Placed("Face"), forward), 0.1f);
}

}  // namespace
