// Parts hung straight under an animated object are drawn in the pose of its animator's state:
// standing parts as they are, sitting ones lowered with the legs forward, running ones leaning
// into the run. The game's people are jointed and posed through their joints (by their rig and
// their IK pass), so their parts are drawn exactly where the joints put them, in every state.
#include "platform/window/CharacterPose.h"

#include <gtest/gtest.h>

#include "content/Animators.h"
#include "content/Build.h"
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

    // A body of three boxes straight under the animated object, the face on a neck joint.
    struct Simple {
        engine::Ref<engine::GameObject> body;
        engine::Ref<engine::Animator> animator;
    };
    static Simple MakeSimple() {
        Simple s;
        s.body = engine::GameObject::Create("Passenger");
        engine::Transform* body = s.body->transform();
        content::DrawnBox("Legs", body, engine::Vector3(0, 0.45f, 0), engine::Vector3(0.4f, 0.9f, 0.25f), engine::Color(0, 0, 1));
        content::DrawnBox("Torso", body, engine::Vector3(0, 1.2f, 0), engine::Vector3(0.5f, 0.6f, 0.3f), engine::Color(1, 0, 0));
        engine::Transform* neck = content::Child("Neck", body, engine::Vector3(0, 1.5f, 0))->transform();
        content::DrawnBox("Face", neck, engine::Vector3(0, 0.15f, 0), engine::Vector3(0.25f, 0.28f, 0.25f), engine::Color(1, 1, 1));
        engine::Transform* shoulder = content::Child("RightShoulder", body, engine::Vector3(0.32f, 1.45f, 0))->transform();
        engine::Transform* elbow = content::Child("RightElbow", shoulder, engine::Vector3(0, -0.34f, 0))->transform();
        engine::Transform* hand = content::Child("RightHand", elbow, engine::Vector3(0, -0.32f, 0))->transform();
        content::DrawnBox("RightPalm", hand, engine::Vector3(0, -0.04f, 0), engine::Vector3(0.09f, 0.08f, 0.09f), engine::Color(1, 1, 1));
        s.animator = s.body->AddComponent<engine::Animator>(CharacterAnimator());
        return s;
    }
    Simple person = MakeSimple();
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

// Parts that hang from plain joints (a hand under its elbow and shoulder) are drawn where the
// joints put them and move with the body's pose like the rest.
TEST_F(CharacterPoseTest, PartsOnJointsAreDrawnWhereTheJointsPutThemAndSitWithTheBody) {
    const char* palm = "RightShoulder/RightElbow/RightHand/RightPalm";
    Step(2);
    person.body->transform()->Find("RightShoulder")->SetLocalRotation(engine::Quaternion::Euler(-90, 0, 0));
    EXPECT_LT(engine::Vector3::Distance(Drawn(palm), Placed(palm)), 1e-4f);
    EXPECT_GT(Placed(palm).z, 0.5f) << "the raised arm points forward";
    Enter("Sit");
    EXPECT_NEAR(Drawn(palm).y, Placed(palm).y - 0.45f, 1e-3f);
}

// The game's people: whatever the state, every part is drawn where its joints hold it, so the
// rig's pose and the IK pass's bend are what shows (and are not posed a second time).
TEST_F(CharacterPoseTest, JointedPeopleAreDrawnWhereTheirJointsPutThemInEveryState) {
    Character jointed = MakeCharacter("Walker", nullptr, engine::Color(1, 0, 0));
    const char* parts[] = {"Hips/Spine/Torso", "Hips/Spine/Neck/Face", "Hips/Spine/RightShoulder/RightElbow/RightHand/Palm",
                           "Hips/LeftHip/LeftKnee/LeftFoot/Shoe"};
    for (const char* trigger : {"Idle", "Run", "Sit", "Panic"}) {
        jointed.animator->SetTrigger(trigger);
        Step(3);
        for (const char* path : parts) {
            engine::Transform* part = jointed.body->transform()->Find(path);
            ASSERT_TRUE(part) << path;
            const engine::Vector3 drawn = engine::gl::PosedWorld(*part).MultiplyPoint3x4(engine::Vector3::zero());
            EXPECT_LT(engine::Vector3::Distance(drawn, part->position()), 1e-4f) << trigger << ": " << path;
        }
    }
}

}  // namespace
