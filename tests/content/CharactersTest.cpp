// The level's people in the gameplay scene, through the real frame (the rig's pose, then the
// animation step's IK pass): at a door the hand on the door's side goes to its handle and lets
// go again away from it; standing feet are planted on what lies under them; running feet step
// on the ground and on nothing else; an officer at a checkpoint watches the taxi, raises the
// hand on the road's side as it comes, and salutes with the checkpoint.
#include "content/Characters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/Animators.h"
#include "content/Content.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerController.h"
#include "platform/animation/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Core.h"
#include "platform/physics/BulletAccess.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/PrefsStore.h"
#include "scene/HumanIK.h"
#include "support/SceneFixture.h"

namespace {

using engine::AvatarIKGoal;
using engine::Transform;
using engine::Vector3;

class CharactersTest : public SceneFixture {
  protected:
    CharactersTest() {
        static bool registered = (RegisterContent(), true);
        (void)registered;
        engine::PlayerPrefs::Use(store.get());
        engine::Audio::UseNullBackend();
        engine::SceneManager::LoadScene("MainScene");
        Step(2);
        taxi = GameManager::instace->currentPlayer->GetComponent<PlayerController>();
        person = MakeCharacter("Walker", nullptr, engine::Color(0.8f, 0.3f, 0.2f));
        Step();
    }
    ~CharactersTest() override { engine::PlayerPrefs::Use(nullptr); }

    // Stands `body` at `at`, facing `towards` across the ground.
    static void StandAt(Transform* body, Vector3 at, Vector3 towards) {
        body->SetPosition(at);
        body->LookAt(Vector3(towards.x, at.y, towards.z));
    }
    void StandAt(Vector3 at, Vector3 towards) { StandAt(person.body->transform(), at, towards); }
    std::size_t Footsteps() const {
        std::size_t n = 0;
        for (const auto& play : engine::Audio::Recorder()->Plays()) n += play.clip == "footstep" ? 1 : 0;
        return n;
    }
    // A solid block with its top at `top`, under `at`, turned as `turn`.
    engine::Ref<engine::GameObject> Block(const std::string& tag, Vector3 at, float top, Vector3 size,
                                          engine::Quaternion turn = engine::Quaternion::identity()) {
        engine::Ref<engine::GameObject> block = MakeObject("Block");
        if (!tag.empty()) block->SetTag(tag);
        block->transform()->SetPosition(Vector3(at.x, top - size.y / 2, at.z));
        block->transform()->SetRotation(turn);
        block->AddComponent<engine::BoxCollider>()->SetSize(size);
        return block;
    }
    // A free place on the road: five metres ahead of the taxi, in its lane.
    Vector3 Street() const {
        const Vector3 p = taxi->transform()->position() + taxi->transform()->forward() * 5.0f;
        return Vector3(p.x, 0, p.z);
    }
    // The person stands on the street facing along it, with a 15 cm kerb under the left foot only.
    void StandWithTheLeftFootOnAKerb() {
        const Vector3 street = Street();
        StandAt(street, street + taxi->transform()->forward());
        Block("Ground", street + person.body->transform()->right() * -0.3f, 0.15f, Vector3(0.4f, 0.15f, 1.0f),
              person.body->transform()->rotation());
    }
    // A hand hangs when it is well below its shoulder.
    static bool Hangs(const CharacterRig::Limb& arm) {
        return arm.upper->position().y - arm.end->position().y > 0.45f;
    }

    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::InMemory();
    engine::Ref<PlayerController> taxi;
    Character person;
};

// Door 0 is on the taxi's left and takes the left hand, door 1 the right one.
TEST_F(CharactersTest, AtEachDoorTheHandOnItsSideGoesToTheHandleAndAwayItHangsAgain) {
    struct Case {
        int door;
        AvatarIKGoal reaching, resting;
    };
    for (const Case& c : {Case{0, AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand},
                          Case{1, AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand}}) {
        SCOPED_TRACE("door " + std::to_string(c.door));
        Transform* door = taxi->p_EnterPoints[static_cast<std::size_t>(c.door)].Get();
        ASSERT_TRUE(door && door->childCount() > 0);
        Transform* handle = door->GetChild(0);
        StandAt(door->position(), handle->position());
        Step(2);
        engine::Ref<HumanIK> ik = person.body->GetComponent<HumanIK>();
        ASSERT_TRUE(ik && ik->ikActive);
        EXPECT_EQ(ik->lookObj.Get(), handle) << "close to the door, the eyes are on its handle";
        EXPECT_FLOAT_EQ(person.animator->GetIKPositionWeight(c.reaching), 1.0f);
        EXPECT_FLOAT_EQ(person.animator->GetIKPositionWeight(c.resting), 0.0f);
        const CharacterRig::Limb& reaching = person.rig->LimbFor(c.reaching);
        EXPECT_LT(Vector3::Distance(reaching.end->position(), handle->position()), 0.02f) << "the hand is on the handle";
        EXPECT_TRUE(Hangs(person.rig->LimbFor(c.resting))) << "the other hand reaches too";

        // Ten metres away the hand lets go and hangs again, while the eyes stay on the taxi.
        StandAt(door->position() + door->parent()->right() * (c.door == 0 ? -10.0f : 10.0f), handle->position());
        Step(2);
        EXPECT_EQ(ik->lookObj.Get(), taxi->transform());
        EXPECT_FLOAT_EQ(person.animator->GetIKPositionWeight(c.reaching), 0.0f);
        EXPECT_TRUE(Hangs(reaching));
    }
}

// Standing, each foot stands on what lies under its hip: on the street, and on a kerb under one
// foot only, through every breath of the idle pose.
TEST_F(CharactersTest, StandingFeetArePlantedOnWhatLiesUnderThem) {
    StandWithTheLeftFootOnAKerb();
    Step(3);
    ASSERT_EQ(person.animator->GetCurrentStateName(), "Idle");
    float leftLow = 1e9f, leftHigh = -1e9f, rightLow = 1e9f, rightHigh = -1e9f;
    for (int i = 0; i < 60; ++i) {
        Step();
        const float left = person.rig->leftLeg.end->position().y, right = person.rig->rightLeg.end->position().y;
        leftLow = std::min(leftLow, left), leftHigh = std::max(leftHigh, left);
        rightLow = std::min(rightLow, right), rightHigh = std::max(rightHigh, right);
    }
    EXPECT_FLOAT_EQ(person.animator->GetIKPositionWeight(AvatarIKGoal::LeftFoot), 1.0f);
    EXPECT_NEAR(leftLow, 0.15f + 0.06f, 0.01f) << "the left foot is not on the kerb";
    EXPECT_NEAR(rightLow, 0.06f, 0.01f) << "the right foot is not on the street";
    EXPECT_LT(leftHigh - leftLow, 0.005f) << "the left foot rises with the breath";
    EXPECT_LT(rightHigh - rightLow, 0.005f) << "the right foot rises with the breath";
}

// Between physics steps the world holds each step zone where its foot stands: the pose is laid
// once a frame, where the IK pass bends it, so the ray casts of the frame's updates do not bring
// the zones up to date in the unbent pose, which no step and no picture ever shows (with a foot
// on a kerb, 15 cm into the kerb).
TEST_F(CharactersTest, BetweenStepsThePhysicsWorldHoldsTheStepZonesWhereTheFeetStand) {
    StandWithTheLeftFootOnAKerb();
    Step(3);
    const btCollisionObjectArray& objects = engine::bullet::World(scene()).getCollisionObjectArray();
    for (int i = 0; i < 30; ++i) {
        Step();
        for (const CharacterRig::Limb* leg : {&person.rig->leftLeg, &person.rig->rightLeg}) {
            const Transform* zone = leg->end->Find("StepZone");
            const engine::Collider* trigger = zone->GetComponent<engine::SphereCollider>().Get();
            int held = 0;
            for (int k = 0; k < objects.size(); ++k) {
                if (engine::detail::ColliderOf(*objects[k], -1) != trigger) continue;
                ++held;
                const Vector3 at = engine::bullet::FromBt(objects[k]->getWorldTransform().getOrigin());
                ASSERT_LT(Vector3::Distance(at, zone->position()), 0.001f) << "frame " << i;
            }
            EXPECT_EQ(held, 1) << "the zone is not in the world";
        }
    }
}

// Running on blocks of each tag (and on the city's own ground): only "Ground" sounds a step.
TEST_F(CharactersTest, RunningFeetStepOnTheGroundAndOnNothingElse) {
    struct Case {
        const char* tag;  // null: the city's street itself
        bool steps;
    };
    const Vector3 street = Street();
    int row = 0;
    for (const Case& c : {Case{nullptr, true}, Case{"Ground", true}, Case{"Obstacle", false}, Case{"police", false},
                          Case{"", false}}) {
        SCOPED_TRACE(c.tag ? std::string("tag \"") + c.tag + "\"" : std::string("the street"));
        const float top = c.tag ? 20.0f + 5.0f * static_cast<float>(row++) : 0.0f;
        const Vector3 at(street.x, top, street.z);
        if (c.tag) Block(c.tag, at, top, Vector3(4, 1, 4));
        StandAt(at, taxi->transform()->position());
        person.animator->SetTrigger("Run");
        StepSeconds(0.5f);
        const std::size_t settled = Footsteps();
        StepSeconds(2.0f);
        ASSERT_EQ(person.animator->GetCurrentStateName(), "Run") << "it was running all along";
        if (c.steps) {
            EXPECT_GE(Footsteps() - settled, 4u) << "about three steps a second, each foot in turn";
        } else {
            EXPECT_EQ(Footsteps(), settled);
        }
    }
}

// Seated on the street (as in the taxi's seat) the feet make no sound even where they touch it.
TEST_F(CharactersTest, SeatedFeetStepOnNothing) {
    StandAt(Street(), taxi->transform()->position());
    person.animator->SetTrigger("Sit");
    StepSeconds(0.5f);
    person.body->transform()->SetPosition(Street() + Vector3(0, 0.3f, 0));
    const std::size_t before = Footsteps();
    StepSeconds(1.0f);
    EXPECT_EQ(Footsteps(), before);
}

class CheckpointOfficerTest : public CharactersTest {
  protected:
    // A checkpoint 15 m from the taxi, turned so that the taxi stands 60 degrees to its side,
    // with an officer `across` metres to the right of the road's middle.
    Character Officer(float across, float distance = 15.0f) {
        checkpoint = MakeObject("Checkpoint");
        checkpointAnimator = checkpoint->AddComponent<engine::Animator>(CheckpointAnimator());
        Transform* car = taxi->transform();
        const Vector3 at = car->position() + car->forward() * distance;
        checkpoint->transform()->SetPosition(Vector3(at.x, 0, at.z));
        checkpoint->transform()->LookAt(Vector3(car->position().x, 0, car->position().z));
        checkpoint->transform()->Rotate(Vector3(0, 60, 0));
        Character officer = MakeCharacter("Officer", checkpoint->transform(), engine::Color(0.1f, 0.2f, 0.6f),
                                          CharacterRole::Guard);
        officer.body->transform()->SetLocalPosition(Vector3(across, 0, 0));
        return officer;
    }
    // Degrees between where the head faces and the taxi, across the ground.
    float HeadOffTaxi(const Character& officer) const {
        const Transform* neck = officer.rig->neck.Get();
        Vector3 to = taxi->transform()->position() - neck->position(), face = neck->forward();
        to.y = face.y = 0;
        return Vector3::Angle(face, to);
    }
    engine::Ref<engine::GameObject> checkpoint;
    engine::Ref<engine::Animator> checkpointAnimator;
};

// The hand that goes up is the one on the road's side: the left one for an officer right of the
// road's middle, the right one for an officer left of it.
TEST_F(CheckpointOfficerTest, WatchesTheTaxiAndRaisesTheHandOnTheRoadsSideAsItComes) {
    struct Case {
        float across;
        AvatarIKGoal raised, lowered;
    };
    for (const Case& c : {Case{3.0f, AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand},
                          Case{-3.0f, AvatarIKGoal::RightHand, AvatarIKGoal::LeftHand}}) {
        SCOPED_TRACE("officer " + std::to_string(c.across) + " m across");
        Character officer = Officer(c.across);
        Step(3);
        EXPECT_LT(HeadOffTaxi(officer), 8.0f) << "the officer does not watch the taxi";
        EXPECT_FLOAT_EQ(officer.animator->GetIKPositionWeight(c.raised), 1.0f);
        EXPECT_FLOAT_EQ(officer.animator->GetIKPositionWeight(c.lowered), 0.0f);
        const Transform* neck = officer.rig->neck.Get();
        EXPECT_GT(officer.rig->LimbFor(c.raised).end->position().y, neck->position().y + 0.3f) << "no hand up";
        EXPECT_LT(officer.rig->LimbFor(c.lowered).end->position().y, neck->position().y) << "both hands up";
        Destroy(checkpoint.Get());
        Step();
    }
}

TEST_F(CheckpointOfficerTest, FarFromTheTaxiTheOfficerStandsAtEaseAndSalutesWithTheCheckpoint) {
    Character far = Officer(3.0f, 60.0f);
    Step(3);
    EXPECT_GT(HeadOffTaxi(far), 45.0f) << "the taxi is watched from 60 m";
    EXPECT_FLOAT_EQ(far.animator->lookAt().weight, 0.0f);
    EXPECT_FLOAT_EQ(far.animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f);
    Destroy(checkpoint.Get());
    Step();

    Character officer = Officer(3.0f);
    checkpointAnimator->SetBool("RewardPolanim", true);
    Step(3);
    ASSERT_EQ(checkpointAnimator->GetCurrentStateName(), "Salute");
    const Transform* brow = officer.body->transform()->Find("SaluteSpot");
    ASSERT_TRUE(brow);
    EXPECT_FLOAT_EQ(officer.animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 1.0f);
    EXPECT_LT(Vector3::Distance(officer.rig->rightArm.end->position(), brow->position()), 0.02f) << "no salute";
    EXPECT_FLOAT_EQ(officer.animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f) << "a hand up while saluting";
}

}  // namespace
